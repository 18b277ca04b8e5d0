#!/usr/bin/env bash
# F10 writes a screenshot named by the date into the home folder; F1 shows the
# statistics line, which changes the bottom-left band of the next shot.
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_loaded
press F10
wait_for_log "Saving Image - 800x600"
wait_screenshots 1
first="${SHOTS[0]}"
[[ "$first" =~ ^Screenshot_550_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
  fail "screenshot '$first' is not named by the date"
# The next shot gets another name once the clock has passed the first one's second.
until [ "Screenshot_550_$(date +%Y-%m-%d_%H-%M-%S).png" \> "$first" ]; do sleep 0.1; done
press F1
press F10
wait_screenshots 2
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
shots=("${SHOTS[@]}")
python3 - "$WORK/${shots[0]}" "$WORK/${shots[-1]}" <<'PY' || fail "statistics line not visible"
import sys
from pngio import read_png
def rows(path):
    png = read_png(path)
    assert png.colour_type in (2, 6)  # the encoder may drop an all-opaque alpha
    return png.width, png.height, [r[0::png.channels] for r in png.rows]  # red is enough here
w1, h1, a = rows(sys.argv[1])
w2, h2, b = rows(sys.argv[2])
assert (w1, h1) == (800, 600) == (w2, h2)
# The line sits 8 units above the bottom edge, from x = 8.
diff = sum(1 for y in range(570, 600) for x in range(8, 400) if abs(a[y][x] - b[y][x]) > 40)
sys.exit(0 if diff > 50 else 1)
PY
echo "F10 screenshot and F1 statistics line: ok"
