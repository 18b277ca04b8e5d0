#!/usr/bin/env bash
# Pausing a benchmark run with Escape stops the phase clock until Return
# resumes it; Escape, Left to the quit button and Return end the run early
# with the quit banner and the return to the menu.
source "$(dirname "$0")/lib/common.bash"
source "$SRC_DIR/tools/harness/bench_run.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# phase_ms N: the time logged for test N.
phase_ms() { sed -n "${1}s/^Test $1 - Took \([0-9]*\)$/\1/p" "$WORK/debuglog.txt"; }

prepare_home
bench_start "$WORK"
GAME_PID="$BENCH_PID"
GAME_WINDOW="$BENCH_WINDOW"
LOG="$BENCH_CONSOLE"
bench_wait_menu
bench_enter_run

# Two phases show how long a phase takes on this machine now; the pause lasts
# several of them, so that an unpaused clock would have logged more lines.
bench_wait_lines 2
longest=$(($(phase_ms 1) > $(phase_ms 2) ? $(phase_ms 1) : $(phase_ms 2)))
pause_ms=$((longest * 4 > 3000 ? longest * 4 : 3000))
bench_key Escape
# The press ends after an update has seen it: the game is paused from here.
paused_at=$(now_ms)
before=$(bench_log_lines)
sleep "$(printf '%d.%03d' $((pause_ms / 1000)) $((pause_ms % 1000)))" # the pause under test
resumed_at=$(now_ms)
[ "$(bench_log_lines)" = "$before" ] || fail "phases ran on while paused ($before lines, then $(bench_log_lines))"
bench_log_open || fail "pausing ended the run"
bench_key Return
bench_wait_lines $((before + 2))

# The phase that spans the pause took at least the pause: its clock kept the
# time while its updates stood still.
spanning=$(phase_ms $((before + 1)))
((spanning >= resumed_at - paused_at)) ||
  fail "test $((before + 1)) took $spanning ms, less than the $((resumed_at - paused_at)) ms pause inside it"

# Pause again and quit from the pause menu (resume is selected; quit is to its
# left). Nothing is logged while paused, so the count before the quit is exact.
bench_key Escape
quit_from=$(bench_log_lines)
bench_key Left
bench_key Return
bench_wait_return
bench_quit
GAME_PID=""

# The quit banner shows for 120 updates, and DoGame logs on under it: two
# more phases of 60 updates (three should the banner's count and the phase's
# meet on one update), not none as a quit without the banner would log; the run
# ended long before its 29 phases.
mapfile -t lines <"$WORK/debuglog.txt"
printf '%s\n' "${lines[@]}"
n=0
for line in "${lines[@]}"; do
  n=$((n + 1))
  [[ "$line" =~ ^Test\ $n\ -\ Took\ [0-9]+$ ]] || fail "log line $n: '$line'"
done
after_quit=$((${#lines[@]} - quit_from))
((after_quit >= 2 && after_quit <= 3)) || fail "$after_quit phases after the quit, not the 2 or 3 of the banner"
((${#lines[@]} < 27)) || fail "${#lines[@]} phases: the quit did not end the run"
echo "benchmark pause, resume and quit: ok (pause in test $((before + 1)), ${#lines[@]} phases)"
