#!/usr/bin/env bash
# One whole benchmark run driven the way `./tavik bench` drives it: real key
# events through the title menu into the run, the return to the menu, F4.
# Checks the log (one line per phase, in order, each phase at least its 60
# updates long, the phases adding up to the time the run took), the score file
# (one more play, saved by the return to the menu, still valid on the next
# start) and the report made from the log.
source "$(dirname "$0")/lib/common.bash"
source "$SRC_DIR/tools/harness/bench_run.sh"
SCORES="$WORK/Save_550_Test Game.sav"
# A phase is 60 updates at the 16 ms step, so never shorter than 960 ms; the
# clock reads on either side of a log write can move one boundary a little.
PHASE_MIN_MS=900

int_at() { od -An -t d4 --endian=little -j "$2" -N 4 "$1" | tr -d ' '; }
# Identity and modification time: any rewrite changes one of them.
file_stamp() { stat -c '%i %.9Y' "$1" 2>/dev/null; }

prepare_home
bench_start "$WORK"
GAME_PID="$BENCH_PID"
LOG="$BENCH_CONSOLE"
bench_wait_menu
[ -f "$SCORES" ] || fail "start-up did not create the score file"
plays_before="$(int_at "$SCORES" 0)"
stamp_before="$(file_stamp "$SCORES")"

bench_enter_run
bench_wait_return

# The return to the menu saves: the score file is rewritten (a whole new file
# renamed into place) and counts one more play, while the game is still running.
start=$SECONDS
until [ "$(file_stamp "$SCORES")" != "$stamp_before" ]; do
  game_alive || fail "the game stopped after the run"
  ((SECONDS - start < E2E_LIMIT)) || fail "the return to the menu did not save the score file"
  sleep 0.1
done
[ "$(stat -c %s "$SCORES")" = 88404 ] || fail "score file of $(stat -c %s "$SCORES") bytes"
plays_after="$(int_at "$SCORES" 0)"
[ "$plays_after" = $((plays_before + 1)) ] || fail "plays went from $plays_before to $plays_after"
# The run's score (0: the Test Game scores nothing) heads the Last 5 list of
# the board of the chosen difficulty.
difficulty="$(int_at "$SCORES" 4)"
[ "$difficulty" -ge 1 ] || fail "difficulty $difficulty in the score file"
[ "$(int_at "$SCORES" $((400 + 4 * (20 * difficulty + 5))))" = 0 ] || fail "Last 5 does not start with the run's score"

bench_quit
GAME_PID=""

# One line per phase, "Test N - Took M" with N counting from 1. The message
# takes 1,621 updates to scroll by and DoGame logs on under the 120 updates of
# the end banner: 29 phases of 60 updates, give or take one at either end,
# however long each took.
mapfile -t lines <"$WORK/debuglog.txt"
((${#lines[@]} >= 28 && ${#lines[@]} <= 30)) || fail "${#lines[@]} log lines, not 29"
n=0 total=0
for line in "${lines[@]}"; do
  n=$((n + 1))
  [[ "$line" =~ ^Test\ ([0-9]+)\ -\ Took\ ([0-9]+)$ ]] || fail "log line $n: '$line'"
  [ "${BASH_REMATCH[1]}" = "$n" ] || fail "log line $n reports test ${BASH_REMATCH[1]}"
  ms="${BASH_REMATCH[2]}"
  ((ms >= PHASE_MIN_MS)) || fail "test $n took $ms ms, less than its 60 updates"
  total=$((total + ms))
done
# The phases are measured on the real clock: back to back, they fit in the time
# from the key press that started the run to the close of the log seen from
# here, and fill it but for the last, unlogged part of a phase and the few
# frames that the press and the look at the log take.
run_ms=$(((BENCH_RUN_END - BENCH_RUN_START) / 1000000))
echo "phases add up to $total ms; the run took at most $run_ms ms"
((total <= run_ms)) || fail "the phases took $total ms, longer than the $run_ms ms of the run"
((total * 10 >= run_ms * 8)) || fail "the phases took $total ms, far less than the $run_ms ms of the run"

bench_report >"$WORK/table.txt" || fail "no report"
[ "$(grep -cE '^ +[0-9]+  ' "$WORK/table.txt")" = "${#lines[@]}" ] || fail "the table has not one row per line"
# The phases of the game's own table carry their captions.
while IFS=$'\t' read -r first last caption; do
  report_row "$WORK/table.txt" "$first"
  [ "$ROW_CAPTION" = "$caption" ] || fail "test $first is captioned '$ROW_CAPTION', not '$caption'"
done < <(bench_phases)
[ "$(head -c 8 "$WORK/benchmark.png" | od -An -t x1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no chart"

# The file saved after the run passes the score file's checks on the next start.
start_game
wait_for_log "User ID '"
kill -INT "$GAME_PID"
wait_exit
grep -q "Checksum Error" "$LOG" && fail "the saved score file did not pass its check"
[ "$(int_at "$SCORES" 0)" = "$plays_after" ] || fail "plays changed without a run"
echo "benchmark run: ok (${#lines[@]} phases, plays $plays_before -> $plays_after)"
