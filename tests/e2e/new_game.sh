#!/usr/bin/env bash
# ./tavik new: refuses what would make a broken project; otherwise the project
# it makes builds against the framework installed from this build, starts,
# shows the standard title menu under its own title, takes an edit of its
# data/ while it runs (--watch), and quits with F4 and status 0, its save
# files written under that title; made inside a copy of this tree's games/,
# it configures with the tree. The title holds quote, shell, printf and regex
# characters, which the generated files must carry through unharmed.
GAME_TITLE='Dot'"'"'s Quest (1+1) & $HOME %s'
GAME_EXE=DotSQuest11HOMES
source "$(dirname "$0")/lib/common.bash"
build="$(dirname "$GAME_BIN")"
new() { "$SRC_DIR/tavik" new "$@"; }

# Refusals: status 2 and nothing written.
mkdir "$WORK/full" && touch "$WORK/full/keep"
while IFS='|' read -r dir number title; do
  rc=0
  new "$WORK/$dir" "$number" "$title" 2>/dev/null || rc=$?
  [ "$rc" = 2 ] || fail "'./tavik new $dir $number \"$title\"' gave status $rc, not 2"
  [ "$dir" = full ] || [ ! -e "$WORK/$dir" ] || fail "a refused './tavik new' wrote $dir"
done <<'CASES'
full|12|A Game
zero|0|A Game
big|10000|A Game
word|12a|A Game
negative|-3|A Game
fraction|1.5|A Game
empty|12|
blank|12|   
long|12|An Overly Long Title That Goes On And On And On
slash|12|Up/Down
quote|12|Say "Hi"
backslash|12|A\B
leading|12| Spaced
dot|12|The End.
CASES
rc=0
new "$WORK/ctrl" 12 $'Two\nLines' 2>/dev/null || rc=$?
[ "$rc" = 2 ] && [ ! -e "$WORK/ctrl" ] || fail "a title with a line break was not refused ($rc)"

# The project, built against the installed framework, from a folder of its own.
new "$WORK/game" 4242 "$GAME_TITLE" >/dev/null
for f in CMakeLists.txt game.cpp README.md package.ini data/gfx.png data/audio/01.wav data/logo.png; do
  [ -f "$WORK/game/$f" ] || fail "./tavik new made no $f"
done
# What ./tavik package reads of it: the program, the number and the title from
# its code (the title's quotes unescaped), the version from its package.ini.
describe="$(python3 "$SRC_DIR/tools/package/package.py" --describe "$WORK/game")" || fail "./tavik package cannot read the project"
for kv in "program	$GAME_EXE" "number	4242" "title	$GAME_TITLE" "version	0.1" "name	dot-s-quest-1-1-home-s"; do
  grep -qxF -- "$kv" <<<"$describe" || fail "package.py --describe lacks '$kv': $describe"
done
# Only the game's own files: the framework's come from the framework.
[ ! -e "$WORK/game/data/entplain.png" ] || fail "./tavik new copied the framework's files into the game"
! cmp -s "$WORK/game/data/logo.png" "$SRC_DIR/games/test_game/data/logo.png" || fail "the logo still says Test Game"
# data_merged BUILD NUMBER: BUILD/Data/NUMBER/ holds the framework's files and the game's own.
data_merged() {
  local f
  for f in entplain.png menu.png audio/99.wav; do
    cmp -s "$SRC_DIR/data/$f" "$1/Data/$2/$f" || fail "$1/Data/$2 lacks the framework's $f"
  done
  for f in gfx.png logo.png audio/01.wav; do
    [ -f "$1/Data/$2/$f" ] || fail "$1/Data/$2 lacks the game's $f"
  done
}
cmake --install "$build" --prefix "$WORK/prefix" >/dev/null
cmake -S "$WORK/game" -B "$WORK/game-build" -DCMAKE_PREFIX_PATH="$WORK/prefix" >"$WORK/configure.log" 2>&1 ||
  { cat "$WORK/configure.log"; fail "the new project did not configure"; }
cmake --build "$WORK/game-build" -j 2 >"$WORK/build.log" 2>&1 || { cat "$WORK/build.log"; fail "the new project did not build"; }
[ -x "$WORK/game-build/$GAME_EXE" ] || fail "the build made no $GAME_EXE"
data_merged "$WORK/game-build" 4242
cmp -s "$WORK/game/data/logo.png" "$WORK/game-build/Data/4242/logo.png" || fail "the game's own logo.png was not copied"
# Beside it, what --watch follows: the project's data/, then the installed framework's.
[ "$(grep -v '^#' "$WORK/game-build/Data/4242.sources")" = "$WORK/game/data
$WORK/prefix/share/tavikframe/data" ] || fail "Data/4242.sources does not name the project's and the framework's folders: $(cat "$WORK/game-build/Data/4242.sources")"

# The other route, this source tree built along with the game: it configures
# and puts the data together (building the program would compile the whole
# framework once more).
cmake -S "$WORK/game" -B "$WORK/tree-build" -DTAVIKFRAME_SOURCE_DIR="$SRC_DIR" >"$WORK/tree.log" 2>&1 ||
  { cat "$WORK/tree.log"; fail "the new project did not configure with TAVIKFRAME_SOURCE_DIR"; }
cmake --build "$WORK/tree-build" --target "${GAME_EXE}_data" >"$WORK/tree.log" 2>&1 ||
  { cat "$WORK/tree.log"; fail "no Data/4242 with TAVIKFRAME_SOURCE_DIR"; }
data_merged "$WORK/tree-build" 4242

# And as a folder of a TavikFrame tree's games/ (a copy of this one, without
# its builds): configured with the tree, its program is one of the tree's.
mkdir "$WORK/tree"
tar -C "$SRC_DIR" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$WORK/tree" -xf -
"$WORK/tree/tavik" new "$WORK/tree/games/my_game" 4243 "My Game" >"$WORK/intree.log" ||
  { cat "$WORK/intree.log"; fail "./tavik new did not make a game inside games/"; }
grep -q "./tavik run MyGame" "$WORK/intree.log" || fail "no run command for a game in the tree: $(cat "$WORK/intree.log")"
cmake -S "$WORK/tree" -B "$WORK/intree-build" >"$WORK/intree.log" 2>&1 ||
  { cat "$WORK/intree.log"; fail "the tree did not configure with a new game in games/"; }
targets="$(cmake --build "$WORK/intree-build" --target help)"
grep -q "^\.\.\. MyGame$" <<<"$targets" || fail "the tree's build has no MyGame program"
cmake --build "$WORK/intree-build" --target MyGame_data >"$WORK/intree.log" 2>&1 ||
  { cat "$WORK/intree.log"; fail "no Data/4243 for a game inside games/"; }
data_merged "$WORK/intree-build" 4243

cp "$WORK/game-build/$GAME_EXE" "$WORK/$GAME_EXE"
cp -r "$WORK/game-build/Data" "$WORK/Data"
GAME_ARGS="--watch"
start_game
wait_loaded
# The project's gfx.png edited while the game runs: both slots that load it
# take it, the LoadSheet one with its 64 x 32 frames, and the copy beside
# the program is brought up to date.
sprites="$(grep -c "Loaded Spritesheet of [0-9]* x 64x32 sprites" "$LOG")"
python3 - "$WORK/game/data/gfx.png" <<'EOF'
import sys
from pngio import read_png, write_png
old = read_png(sys.argv[1])
write_png(sys.argv[1] + ".new", old.width, old.height, b"\x20\xc0\x20" * (old.width * old.height))
EOF
mv "$WORK/game/data/gfx.png.new" "$WORK/game/data/gfx.png"
wait_for_log "TavikFrame: reloaded '$WORK/game/data/gfx.png' into image 1$"
wait_for_log "TavikFrame: reloaded '$WORK/game/data/gfx.png' into image 0$"
[ "$(grep -c "Loaded Spritesheet of [0-9]* x 64x32 sprites" "$LOG")" = $((sprites + 1)) ] ||
  fail "the sheet of 64 x 32 frames was not loaded again with its frames"
cmp -s "$WORK/game/data/gfx.png" "$WORK/Data/4242/gfx.png" || fail "the edited gfx.png was not copied beside the program"
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "^Farewell happy gamer$" "$LOG" || fail "no farewell"
! grep -q "Save Failed" "$LOG" || fail "a save file could not be written"
[ -f "$WORK/Save_4242_$GAME_TITLE.sav" ] || fail "no save file named after the title"
echo "./tavik new: refusals, install, build, title menu, --watch, F4: ok"
