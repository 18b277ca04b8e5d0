#!/usr/bin/env bash
# A second copy of the game started on the folder of a running one says so in
# its log and at the top of its title menu, and saves nothing, not even when
# it quits; the first copy keeps the folder's files and saves them at its end.
source "$(dirname "$0")/lib/common.bash"

prepare_home
start_game
wait_loaded
FIRST_PID="$GAME_PID"
FIRST_WINDOW="$GAME_WINDOW"
FIRST_LOG="$LOG"
saves() { md5sum "$WORK/Settings.sav" "$WORK/Save_550_Test Game.sav" | cut -d' ' -f1 | tr '\n' ' '; }
before="$(saves)"

# The second copy: its window is told from the first's by its process.
LOG="$WORK/second.log"
(cd "$WORK" && exec "./$GAME_EXE" >"$LOG" 2>&1) &
GAME_PID=$!
SECOND_PID="$GAME_PID"
trap 'kill -9 "$FIRST_PID" "$SECOND_PID" 2>/dev/null || true; cleanup' EXIT
wait_for_log "> Home Folder In Use '\.' - nothing will be saved$"
start=$SECONDS
GAME_WINDOW=""
until [ "$(log_count "> Opened Window$")" -ge 2 ] && GAME_WINDOW="$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)" && [ -n "$GAME_WINDOW" ]; do
  game_alive || fail "the second copy stopped during start-up"
  ((SECONDS - start < E2E_LIMIT)) || fail "no window of the second copy within ${E2E_LIMIT}s"
  sleep 0.1
done
timeout 60 xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || fail "cannot focus the second copy"
wait_loaded
press F10
wait_for_log "Saving Image - 800x600  ~ "
shot="$WORK/$(sed -n 's/.*> Saving Image - 800x600  ~ \.\///p' "$LOG" | tail -n 1)"
start=$SECONDS
until [ "$(tail -c 8 "$shot" 2>/dev/null | od -An -t x1 | tr -d ' \n')" = 49454e44ae426082 ]; do
  ((SECONDS - start < E2E_LIMIT)) || fail "no screenshot of the second copy"
  sleep 0.1
done
# The notice is amber text across the top of the screen.
python3 - "$shot" <<'PY' || fail "the second copy's title menu does not say it saves nothing"
import sys
from pngio import read_png
png = read_png(sys.argv[1])
amber = 0
for row in png.rows[:40]:
    for x in range(0, png.width * 4, 4):
        r, g, b = row[x], row[x + 1], row[x + 2]
        amber += r > 200 and 150 < g < 230 and b < 130
assert amber > 200, amber
PY
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "the second copy exited with status $GAME_RC"
[ "$(saves)" = "$before" ] || fail "the second copy wrote the save files"
grep -q "Save Failed" "$LOG" && fail "the second copy tried to save"

# The first copy is still the folder's, and saves as ever when it quits.
GAME_PID="$FIRST_PID"
GAME_WINDOW="$FIRST_WINDOW"
LOG="$FIRST_LOG"
grep -q "Home Folder In Use" "$LOG" && fail "the first copy thought the folder taken"
timeout 60 xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || fail "cannot focus the first copy"
touch -d '2000-01-01' "$WORK/Settings.sav"
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "the first copy exited with status $GAME_RC"
[ "$(stat -c %Y "$WORK/Settings.sav")" -gt 946684800 ] || fail "the first copy did not save at its end"
echo "second copy on one folder: ok"
