#!/usr/bin/env bash
# Pausing a benchmark run with Escape stops the phase clock until Return
# resumes it; Escape, Left to the quit button and Return end the run early
# with the quit banner and the return to the menu.
source "$(dirname "$0")/lib/common.bash"
source "$SRC_DIR/tools/bench_run.sh"
PAUSE_SECONDS=6

prepare_home
bench_start "$WORK"
GAME_PID="$BENCH_PID"
LOG="$BENCH_CONSOLE"
bench_wait_menu
bench_enter_run

# Early in the run, so that it ends before the slow loading phase (test 8).
sleep 1.5
bench_key Escape
sleep "$PAUSE_SECONDS"
bench_log_open || fail "pausing ended the run"
bench_key Return
sleep 1.5

# Pause again and quit from the pause menu (resume is selected; quit is to its left).
bench_key Escape
sleep 0.5
bench_key Left
bench_key Return
quit_at=$SECONDS
# The quit banner shows for 120 updates before the return to the menu.
sleep 0.8
bench_log_open || fail "the run ended at once, without the end banner"
bench_wait_return 30
((SECONDS - quit_at < 25)) || fail "the quit took $((SECONDS - quit_at)) s to return to the menu"
bench_quit
GAME_PID=""

# The phase clock stood still while paused: the phase that spans the pause
# took at least the pause, every other unloaded phase far less; phases ran on
# after the resume; and the run ended long before its 27 phases.
mapfile -t lines <"$WORK/debuglog.txt"
printf '%s\n' "${lines[@]}"
paused=0 after=0 n=0
for line in "${lines[@]}"; do
  n=$((n + 1))
  [[ "$line" =~ ^Test\ $n\ -\ Took\ ([0-9]+)$ ]] || fail "log line $n: '$line'"
  ms="${BASH_REMATCH[1]}"
  case $n in 8 | 15 | 16 | 17 | 19 | 20 | 21 | 23 | 24 | 25) continue ;; esac
  if ((ms >= PAUSE_SECONDS * 1000)); then
    ((paused == 0)) || fail "two phases as long as the pause"
    paused=$n
  elif ((paused > 0)); then
    after=$((after + 1))
  fi
done
((paused > 0)) || fail "no phase took as long as the pause: the clock ran on while paused"
((after >= 2)) || fail "only $after phases after the resume"
((${#lines[@]} < 20)) || fail "${#lines[@]} phases: the quit did not end the run"
echo "benchmark pause, resume and quit: ok (pause in test $paused, ${#lines[@]} phases)"
