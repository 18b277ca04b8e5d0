#!/usr/bin/env bash
# --watch: the build names, beside Data/550/, the folders it puts that copy
# together from (the game's, then the framework's), and the game follows
# them. While the title menu shows, the game gets a backdrop sheet of its own
# (menu.png, a framework file's name, in the game's folder): the window turns
# red, as the new sheet is, and the copy in Data/550/ is brought up to date;
# then that sheet is replaced by a truncated PNG: the window stays red, the
# copy keeps the good one, and standard error says which file and why. A sheet
# missing from the start is named once, with the decoder's reason, and the
# line it makes the game log at every draw is reported once, with its count,
# when the game ends.
source "$2/tests/e2e/lib/common.bash"

COPY="$WORK/Data/550/menu.png"
SHEET="$WORK/game/menu.png"

# The share of the window's pixels that are plainly red, in percent.
red_share() {
  python3 "$WATCH" grab "$GAME_WINDOW" "$WORK/shot.ppm" >/dev/null 2>&1 || { echo 0; return; }
  python3 - "$WORK/shot.ppm" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
head, px = data.split(b"\n", 1)  # "P6 W H 255"
w, h = map(int, head.split()[1:3])
red = total = 0
for i in range(0, w * h * 3, 3 * 7):
    r, g, b = px[i], px[i + 1], px[i + 2]
    total += 1
    red += r > 180 and g < 70 and b < 70
print(red * 100 // max(total, 1))
EOF
}

# wait_red_at_least PERCENT
wait_red_at_least() {
  local start=$SECONDS share
  while :; do
    share="$(red_share)"
    ((share >= $1)) && return 0
    game_alive || fail "the game stopped while waiting for red"
    ((SECONDS - start < E2E_LIMIT)) || fail "the window did not turn red ($share% red)"
    sleep 0.2
  done
}

# wait_for_count PATTERN N: N lines of the console match.
wait_for_count() {
  local start=$SECONDS
  until [ "$(log_count "$1")" -ge "$2" ]; do
    game_alive || fail "the game stopped before $2 lines matching '$1'"
    ((SECONDS - start < E2E_LIMIT)) || fail "no $2 lines matching '$1' within ${E2E_LIMIT}s"
    sleep 0.1
  done
}

# A sheet of one colour, as big as the old one (1008 pixels square).
sheet() {
  python3 - "$1" "$2" <<'EOF'
import sys
from pngio import write_png
side = 1008
colour = bytes.fromhex(sys.argv[2])
write_png(sys.argv[1], side, side, colour * (side * side))
EOF
}

# The build's list: the Test Game's folder first, then the framework's.
built="$(dirname "$GAME_BIN")/Data/550.sources"
[ "$(grep -v '^#' "$built")" = "$SRC_DIR/games/test_game/data
$SRC_DIR/data" ] || fail "$built does not name the two folders in order: $(cat "$built")"

prepare_home
rm "$WORK/Data/550/logo.png"  # a sheet the title draws every update
# This copy's game folder is the test's own; the framework's is the tree's.
mkdir "$WORK/game"
printf '%s\n' "$WORK/game" "$SRC_DIR/data" >"$WORK/Data/550.sources"
GAME_ARGS="--watch"
start_game
wait_loaded
grep -qF "TavikFrame: --watch follows '$WORK/game', then '$SRC_DIR/data': a file changed there is copied into '$WORK/Data/550/' and reloaded" "$LOG" ||
  fail "the game does not say which folders it follows"
before="$(red_share)"
((before < 5)) || fail "the title is already $before% red"

# Written beside and renamed, as an editor saves: the reload comes once it
# holds still.
sheet "$WORK/new.png" ff0000
mv "$WORK/new.png" "$SHEET"
wait_red_at_least 30
wait_for_log "TavikFrame: reloaded '$SHEET' into image 53"
cmp -s "$SHEET" "$COPY" || fail "the copy in Data/550/ is not the game's new sheet"
cp "$SHEET" "$WORK/red.png"

# Half a picture, written in place: it does not load, and the red stays.
sheet "$WORK/blue.png" 0000ff
head -c "$(($(stat -c %s "$WORK/blue.png") / 2))" "$WORK/blue.png" >"$SHEET"
wait_for_log "TavikFrame: '$SHEET' changed but does not load (lodepng: "
# Some updates later (the missing logo is logged at each), still red. (A red
# screen shows few changes between frames: the updates are counted instead.)
drawn="$(log_count "> Missing Image 54$")"
wait_for_count "> Missing Image 54$" $((drawn + 30))
after="$(red_share)"
((after >= 30)) || fail "the picture went when a broken file came: $after% red"
grep -q "image 53 keeps its picture" "$LOG" || fail "no word that image 53 keeps its picture"
cmp -s "$WORK/red.png" "$COPY" || fail "the broken sheet was copied into Data/550/"

press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
# The missing sheet: named once with its full path and the reason, and the
# line drawn for it at every update reported once, counted.
[ "$(grep -c "TavikFrame: cannot load image 54 from '$WORK/Data/550/logo.png': " "$LOG")" = 1 ] ||
  fail "the missing sheet is not named exactly once"
grep -Eq "TavikFrame: logged [0-9,]+ times: Missing Image 54$" "$LOG" || fail "no count of the repeated line"
[ "$(grep -c "logged .* times: Missing Image 54" "$LOG")" = 1 ] || fail "the repeated line reported more than once"
grep -q "> Missing Image 54$" "$LOG" || fail "the usual log line is gone"
echo "--watch: the sheet reloaded (window $before% -> $after% red), the broken one kept out: ok"
