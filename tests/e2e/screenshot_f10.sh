#!/usr/bin/env bash
# F10 saves what the game shows: once the title menu is up, the key writes
# Screenshot_550_<date>.png in the home folder, an opaque 800 x 600 RGBA
# picture with the menu on it (not a blank frame).
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_loaded
press F10
wait_for_log "Saving Image - 800x600  ~ .*/Screenshot_550_.*\.png$"
grep -q "The image save didn't work" "$LOG" && fail "the save failed"
wait_screenshots 1
shot="$WORK/${SHOTS[0]}"
press_to_quit F4
wait_exit

python3 - "$shot" <<'PY' || fail "the screenshot is not the frame"
import sys
from pngio import read_png
png = read_png(sys.argv[1])
head = (png.width, png.height, png.depth, png.colour_type)
assert head == (800, 600, 8, 6), head
w = png.width
assert all(r[3::4] == b"\xff" * w for r in png.rows), "not opaque"
colours = {r[i:i + 3] for r in png.rows[::8] for i in range(0, 4 * w, 32)}
assert len(colours) >= 8, "only %d colours: a blank frame" % len(colours)
PY
echo "F10 screenshot: ok"
