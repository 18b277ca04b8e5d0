#!/usr/bin/env bash
# Text through real X events: typed letters arrive as TypedText, UTF-8,
# non-ASCII ones and those made with a dead key included; the clipboard
# round-trips through the X server both ways, with another X client (xclip)
# at the other end.
source "$(dirname "$0")/lib.bash"
# No locale at all (LANG unset, as under a service or in a container): the
# framework still reads typed text as UTF-8.
unset LC_ALL LC_CTYPE LANG
start_probe

# Typed: plain keys, é on a key of its own, and ê and ü each made of a dead key
# and a letter, as a French or international layout makes them. (No c or v:
# those keys work the probe's clipboard.)
rc=0
python3 "$SRC_DIR/tests/input/type_keysyms.py" "$LOG" "salut étéêü" \
  s a l u t space eacute t eacute dead_circumflex e dead_diaeresis u \
  --pid "$GAME_PID" --limit "$E2E_LIMIT" || rc=$?
((rc == 0)) || fail "typed text: $(watch_failure $rc)"

# The game sets the clipboard (C) and an X client reads it ...
hold_key c 67
set_line="$(grep -m1 "> probe clipboard set " "$LOG" | sed 's/.*> probe clipboard set //')"
[ -n "$set_line" ] || fail "no clipboard line"
got="$(timeout "$E2E_LIMIT" xclip -o -selection clipboard)" || fail "xclip could not read the clipboard"
[ "$got" = "$set_line" ] || fail "xclip read '$got', not '$set_line'"
[ "$got" = "Tavik probe été ✓" ] || fail "the game set '$got'"

# ... and an X client sets it and the game reads it (V). xclip serves it from
# the background until it ends; it is the clipboard's owner once it answers.
text="From X: ü ✓ 1"
printf '%s' "$text" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
HELPERS+=($!)
start=$SECONDS
until [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$text" ]; do
  ((SECONDS - start < E2E_LIMIT)) || fail "xclip did not take the clipboard within ${E2E_LIMIT}s"
  sleep 0.1
done
hold_key v 86
got="$(grep "> probe clipboard " "$LOG" | grep -v "> probe clipboard set " | tail -n 1 | sed 's/.*> probe clipboard //')"
[ "$got" = "$text" ] || fail "the game read '$got', not '$text'"

press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
echo "typed text and the clipboard both ways: ok"
