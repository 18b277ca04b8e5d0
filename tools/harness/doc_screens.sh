#!/usr/bin/env bash
# doc_screens.sh — a picture of every standard screen, taken from the real
# Test Game, for docs/API.md.
#
#   tools/harness/doc_screens.sh GAME_FOLDER OUT_DIR
#   tools/harness/doc_screens.sh --list
#
# GAME_FOLDER holds TestGame and its Data/ (build/ for the release program).
# Needs a display (real or virtual) and xdotool. The game runs in a private
# copy of GAME_FOLDER with no save files, is driven with real key events
# through the loading screen, the title menu, the difficulty list, the
# options, name entry, redefine keys and the credits into a benchmark run,
# pauses it and quits it from the pause menu; the window is captured at each
# screen, scaled to 400 pixels wide (DOC_SCREENS_WIDTH), into OUT_DIR/NAME.png.
# The pictures replace OUT_DIR's only when every one was taken. --list prints
# the names, in the order they are taken.
#
# Every wait ends on what the game shows (its console, its log file, the
# title menu in its window, a number of new frames), never on a set time; the
# limits of tools/harness/bench_run.sh only turn a hang into a failure.
set -euo pipefail

# The screens, in the order they are taken (and shown in docs/API.md).
SCREENS=(loading title difficulty options name_entry redefine_keys credits playing pause end_banner)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${SCREENS[@]}"
  exit 0
fi
[ $# = 2 ] || { echo "usage: $0 GAME_FOLDER OUT_DIR | --list" >&2; exit 2; }

DOC_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# bench_start, bench_key, bench_watch, bench_enter_run, bench_wait_lines,
# bench_wait_return, bench_quit, bench_fail: the unattended run's steps.
source "$DOC_TOOLS/bench_run.sh"

SRC="$(cd "$1" 2>/dev/null && pwd)" || { echo "no folder $1" >&2; exit 2; }
OUT="$2"
WIDTH="${DOC_SCREENS_WIDTH:-400}"
# The run reaches the phase with the image grid, the picture of play that
# shows the most; its log line count before that phase comes from the game's
# own phase table.
GRID_LINES="$(python3 "$DOC_TOOLS/game_tables.py" phases |
  awk -F'\t' '$3 == "Slow due to many images?" { print $1 - 1; exit }')"
[ -n "$GRID_LINES" ] || { echo "no image-grid phase in the benchmark's table" >&2; exit 1; }

DOC_WORK="$(mktemp -d /tmp/tavik-docs-XXXXXX)"
LOADING_PID=""
doc_cleanup() {
  if [ -n "$LOADING_PID" ]; then kill "$LOADING_PID" 2>/dev/null || true; fi
  bench_stop_game
  [ "${KEEP_WORK:-0}" = 1 ] || rm -rf "$DOC_WORK"
}
trap doc_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -p "$DOC_WORK/game" "$DOC_WORK/shots"
cp "$SRC/TestGame" "$DOC_WORK/game/TestGame"
cp -r "$SRC/Data" "$DOC_WORK/game/Data"

doc_say() { printf '[docs] %s\n' "$*" >&2; }

# shot NAME: what the window shows now.
shot() {
  python3 "$DOC_TOOLS/doc_screens.py" grab "$BENCH_WINDOW" "$DOC_WORK/shots/$1.png" --width "$WIDTH" ||
    bench_fail "could not capture the $1 screen"
  doc_say "$1"
}

# frames N: the game has drawn N new frames (about N updates).
frames() { bench_watch frames "$1" || bench_fail "the game drew no $1 new frames"; }

# keys KEY...: one real press each, every one seen by the game.
keys() {
  local k
  for k in "$@"; do bench_key "$k"; done
}

# The loading screen lasts two seconds from the window's opening: its watcher
# starts first, finds the window itself and ends once the title menu is up.
python3 "$DOC_TOOLS/doc_screens.py" loading "Test Game" "$DOC_WORK/shots/loading.png" \
  --width "$WIDTH" --limit "$BENCH_WAIT" &
LOADING_PID=$!
bench_start "$DOC_WORK/game"
wait "$LOADING_PID" || { LOADING_PID=""; bench_fail "no picture of the loading screen"; }
LOADING_PID=""
doc_say loading

# The title items, Start selected; the menu's logo and items settle in a few updates.
frames 20
shot title

# Start: the difficulty list, with the scoreboard panel sliding in from the right
# (16 updates) while the list and the logo slide (10 updates).
keys Return
frames 40
shot difficulty

# Escape goes back to the title items; Right selects Options.
keys Escape Right Return
frames 20
shot options

# "Motion Reduction" (the sixth row) on: the end banner then shows whole from
# its first update, so its picture does not depend on how fast the machine
# draws. Then "Online Name", the fourth row; Up spins the first letter from
# blank to "z".
keys Down Down Down Down Down Return Up Up Return Up
frames 10
shot name_entry

# Return ends the entry (the options cursor goes back to the first row);
# "Controller" is the eighth row, which scrolls the list.
keys Return Down Down Down Down Down Down Down Return
frames 20
shot redefine_keys

# Up to "Save", which stores the bindings and returns to the options; Escape
# leaves them (the title keeps Options selected); Right to Quit, Left to Credits.
keys Up Return Escape Right Left Return
# The first line of the list scrolls into sight after about a second.
frames 90
shot credits

# Escape closes the credits (Credits selected); Right to Quit, Right to Start;
# then into a benchmark run, until its image-grid phase.
keys Escape Right Right
bench_enter_run
bench_wait_lines "$GRID_LINES"
shot playing

keys Escape
frames 10
shot pause

# Left selects the quit button; Return ends the run with the "Quit Game"
# banner, which shows for 120 updates: taken by the press itself, from the
# first frames after the game saw the key.
keys Left
bench_focus
python3 "$DOC_TOOLS/doc_screens.py" press-grab "$BENCH_WINDOW" Return "$DOC_WORK/shots/end_banner.png" \
  --width "$WIDTH" --pid "$BENCH_PID" --limit "$BENCH_WAIT" || bench_fail "no picture of the end banner"
doc_say end_banner

bench_wait_return
bench_quit

for name in "${SCREENS[@]}"; do
  [ -f "$DOC_WORK/shots/$name.png" ] || bench_fail "no picture of the $name screen"
done
python3 "$DOC_TOOLS/doc_screens.py" check "$DOC_WORK/shots" "${SCREENS[@]}" ||
  bench_fail "the pictures are not all screens"
mkdir -p "$OUT"
for name in "${SCREENS[@]}"; do mv "$DOC_WORK/shots/$name.png" "$OUT/$name.png"; done
doc_say "${#SCREENS[@]} pictures in $OUT"
