#!/usr/bin/env bash
# No tap is lost: key taps whose press and release the X server stamped at
# most 1 ms apart (xdotool sends them back to back; another client watching
# the window reports the stamps) are each read once as pressed and once as
# released, by the raw key, the fixed button and the action it is bound to;
# 50 such taps at the normal rate, and 50 again with two busy processes
# loading the machine. After each tap a marker key is held until the probe
# has seen it: events reach the game in order, so a tap not read by then was
# lost, and the count says how many were.
source "$(dirname "$0")/lib.bash"
TAPS=50
KEY_X=88 # kKeyX: fixed button 2 (kFixedButton2 = 11), action 11 by default
KEY_M=77 # kKeyM, the marker: bound to nothing

start_probe
xev -id "$GAME_WINDOW" -event keyboard >"$WORK/xev.log" 2>&1 &
HELPERS+=($!)
# It watches once it reports a marker; until then a marker may pass unseen.
start=$SECONDS
until grep -q "^KeyRelease" "$WORK/xev.log"; do
  ((SECONDS - start < E2E_LIMIT)) || fail "xev saw no key within ${E2E_LIMIT}s"
  hold_key m $KEY_M
done

# The milliseconds from each press of x to its release, as xev saw them. (The
# server reports a release of a key that is up before each press of it: only
# a release after a press ends a tap.)
tap_gaps() {
  awk '/^Key(Press|Release) event/ { kind = $1 }
       /time [0-9]+,/ { match($0, /time [0-9]+/); t = substr($0, RSTART + 5, RLENGTH - 5) }
       /\(keysym 0x[0-9a-f]+, x\)/ {
         if (kind == "KeyPress") down = t
         else if (down != "") { print t - down; down = "" }
       }' "$WORK/xev.log"
}
seen() { log_count "> probe key pressed $KEY_X update "; }

# phase NAME: rounds of a tap and a held marker until TAPS taps were at most
# 1 ms long (the scheduler may hold xdotool between the two on a busy
# machine); each round writes "milliseconds times-seen" to $WORK/NAME.
phase() {
  local out="$WORK/$1" n before start=$SECONDS
  : >"$out"
  while (($(awk '$1 <= 1' "$out" | wc -l) < TAPS)); do
    ((SECONDS - start < E2E_LIMIT)) || fail "$1: not $TAPS taps of at most 1 ms within ${E2E_LIMIT}s"
    n=$(tap_gaps | wc -l)
    before=$(seen)
    xdotool keydown --delay 0 x keyup --delay 0 x
    hold_key m $KEY_M
    until (($(tap_gaps | wc -l) > n)); do
      ((SECONDS - start < E2E_LIMIT)) || fail "$1: xev did not report a tap"
      sleep 0.02
    done
    echo "$(tap_gaps | tail -n 1) $(($(seen) - before))" >>"$out"
  done
}

phase normal
busy=()
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
HELPERS+=("${busy[@]}")
phase loaded
kill "${busy[@]}"

for p in normal loaded; do
  echo "$p: $(awk '$1 <= 1 && $2 == 1' "$WORK/$p" | wc -l) of $TAPS taps of at most 1 ms seen;" \
    "$(awk '$2 == 1' "$WORK/$p" | wc -l) of $(wc -l <"$WORK/$p") taps in all"
  awk '$2 != 1 { exit 1 }' "$WORK/$p" || fail "$p: a tap not seen exactly once: $(tr '\n' ' ' <"$WORK/$p")"
done
rounds=$(cat "$WORK/normal" "$WORK/loaded" | wc -l)
for what in "key released $KEY_X" "fixed pressed 11" "fixed released 11" "action pressed 11" \
  "action released 11"; do
  n=$(log_count "> probe $what update ")
  ((n == rounds)) || fail "$n lines 'probe $what', not $rounds"
done

# Each tap was read in its own round: after the marker before it, and no later
# than the update that saw the marker after it (one update's lines come in
# key-code order, so a tap and a marker read together are put in turn first).
python3 - "$LOG" "$rounds" $KEY_X $KEY_M <<'PY' || fail "taps and markers out of turn"
import re, sys
log, rounds, tap, marker = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
seen = [(int(u), c) for c, u in re.findall(r"> probe key pressed (%s|%s) update (\d+)$" % (tap, marker),
                                            open(log).read(), re.M)]
order = [c for _, c in sorted(seen, key=lambda e: (e[0], e[1] != tap))]
order = order[order.index(tap):]
assert order == [tap, marker] * rounds, "taps and markers out of turn: %s" % order
PY

press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
echo "every tap seen once: ok"
