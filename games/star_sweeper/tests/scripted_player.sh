#!/usr/bin/env bash
# Star Sweeper played end to end with real key events: from the title menu to
# Hard, firing and turning until the play log shows points, paused and resumed
# (nothing moves in between), then left alone until the hunters end it; the
# banner, the return to the menu and the score on the Hard board (Top 5 and
# Last 5). A second play is quit from the pause menu and its score heads the
# Last 5 in turn; F4 ends the program with status 0.
#
# The play is recorded (--record) and screenshots mark three moments of it
# (F10: in play, paused, on the board after the end); the recording, the
# score file, the marks and the console are kept in KEEP (the third
# argument) for the replay's test (replay_play.sh).
GAME_EXE=StarSweeper
GAME_TITLE="Star Sweeper"
GAME_ARGS="--record play.rep"
KEEP="${3:-}"
source "$2/tests/e2e/lib/common.bash"
SCORES="$WORK/Save_551_Star Sweeper.sav"
HARD=3

int_at() { od -An -t d4 --endian=little -j "$2" -N 4 "$1" | tr -d ' '; }
file_stamp() { stat -c '%i %.9Y' "$1" 2>/dev/null; }
# Entry i of board b: the score file holds settings 100..199, then the boards.
board_entry() { int_at "$SCORES" $((400 + 4 * (20 * $1 + $2))); }
# The number in the last play-log line matching a pattern, "... at N points".
points_of() { grep -- "$1" "$LOG" | tail -n 1 | sed -E 's/.* at (-?[0-9]+) points.*/\1/'; }

HELD=""
hold() { HELD="$*"; xdotool keydown $HELD; }
let_go() { [ -z "$HELD" ] || xdotool keyup $HELD; HELD=""; }
# Keys still held when a check fails would stay down for the next test.
trap 'let_go 2>/dev/null || true; cleanup' EXIT

wait_saved() {
  local before="$1" start=$SECONDS
  until [ "$(file_stamp "$SCORES")" != "$before" ]; do
    game_alive || fail "the game stopped before saving the scores"
    ((SECONDS - start < E2E_LIMIT)) || fail "the return to the menu did not save the score file"
    sleep 0.1
  done
}

# mark: a screenshot (F10) of this moment, which the replay's test compares
# with the picture its replay takes there. A picture is renamed into place
# whole, so one that is there can be read.
marks() { find "$WORK" -maxdepth 1 -name 'Screenshot_551_*.png' | wc -l; }
mark() {
  local before start=$SECONDS
  before="$(marks)"
  press F10
  until [ "$(marks)" -gt "$before" ]; do
    game_alive || fail "the game stopped before its screenshot"
    ((SECONDS - start < E2E_LIMIT)) || fail "no screenshot within ${E2E_LIMIT}s of F10"
    sleep 0.1
  done
}

# wait_count PATTERN N: N lines of the console match.
wait_count() {
  local start=$SECONDS
  until [ "$(log_count "$1")" -ge "$2" ]; do
    game_alive || fail "the game stopped before $2 lines matching '$1'"
    ((SECONDS - start < E2E_LIMIT)) || fail "no $2 lines matching '$1' within ${E2E_LIMIT}s"
    sleep 0.1
  done
}

prepare_home
no_key_repeat
start_game
wait_loaded
[ -f "$SCORES" ] || fail "start-up did not create the score file"
# Only the return to the menu saves from here on: the play may end and save
# before the script has looked again.
stamp="$(file_stamp "$SCORES")"

# Title: Start, then the difficulty list, which starts on Easy on a first run;
# Up from Easy wraps round to Hard.
press Return
press Up
press Return
wait_for_log "Star Sweeper: Hard, 3 ships"

# Fire (Z) and turn right (N, the right shoulder) until a log line shows points.
hold z n
start=$SECONDS
until grep -Eq "at [1-9][0-9]* points" "$LOG"; do
  game_alive || fail "the game stopped while playing"
  ! grep -q "Game over" "$LOG" || fail "the play ended before it scored"
  ((SECONDS - start < E2E_LIMIT)) || fail "no points within ${E2E_LIMIT}s of play"
  sleep 0.2
done
let_go
mark

# Pause and resume: the resumed play has the points it was paused with.
press Escape
wait_for_log "Star Sweeper: Paused at"
wait_frames 10
mark
press Return
wait_for_log "Star Sweeper: Resumed at"
[ "$(points_of "Paused at")" = "$(points_of "Resumed at")" ] ||
  fail "the score moved while paused: $(points_of "Paused at") -> $(points_of "Resumed at")"

# Left alone, the hunters take every ship.
wait_for_log "Star Sweeper: Game over at"
final="$(points_of "Game over at")"
((final > 0)) || fail "the play ended with $final points"
wait_saved "$stamp"
[ "$(int_at "$SCORES" 4)" = $HARD ] || fail "the saved difficulty is $(int_at "$SCORES" 4), not Hard"
[ "$(board_entry $HARD 0)" = "$final" ] || fail "Top 5 starts with $(board_entry $HARD 0), not $final"
[ "$(board_entry $HARD 5)" = "$final" ] || fail "Last 5 starts with $(board_entry $HARD 5), not $final"

# Back on the difficulty list with Hard chosen: a second play, quit from the
# pause menu (Left from Resume selects Quit). The banner locks every key while
# it fades (40 updates after the save), so the press waits for it to go.
stamp="$(file_stamp "$SCORES")"
wait_frames 60
mark
press Return
wait_count "Star Sweeper: Hard, 3 ships" 2
press Escape
wait_count "Star Sweeper: Paused at" 2
press Left
press Return
wait_for_log "Star Sweeper: Quit at"
quit="$(points_of "Quit at")"
wait_saved "$stamp"
[ "$(board_entry $HARD 5)" = "$quit" ] || fail "Last 5 starts with $(board_entry $HARD 5), not the quit play's $quit"
[ "$(board_entry $HARD 6)" = "$final" ] || fail "Last 5's second entry is $(board_entry $HARD 6), not $final"
((quit > final)) || [ "$(board_entry $HARD 0)" = "$final" ] || fail "Top 5 lost the best score $final"

press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
[ -s "$WORK/play.rep" ] || fail "no recording of the play"
if [ -n "$KEEP" ]; then
  rm -rf "$KEEP"
  mkdir -p "$KEEP"
  cp "$WORK/play.rep" "$SCORES" "$WORK"/Screenshot_551_*.png "$KEEP/"
  cp "$LOG" "$KEEP/out.log"
fi
echo "Star Sweeper played to $final points on Hard, paused, resumed, quit: ok" \
  "(recorded: $(stat -c %s "$WORK/play.rep") bytes, $(marks) screenshots)"
