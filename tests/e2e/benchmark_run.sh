#!/usr/bin/env bash
# One whole benchmark run driven the way `./tavik bench` drives it: real key
# events through the title menu into the run, the return to the menu, F4.
# Checks the log (one line per phase, in order, unloaded phases near a second),
# the score file (one more play, saved by the return to the menu, still valid
# on the next start) and the report made from the log.
source "$(dirname "$0")/lib/common.bash"
source "$SRC_DIR/tools/bench_run.sh"
# Sanitizers and a shared CI machine stretch every phase.
BENCH_LIMIT=200
SCORES="$WORK/Save_550_Test Game.sav"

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

# The return to the menu saves: the score file is rewritten and counts one
# more play, while the game is still running.
for i in $(seq 1 100); do
  [ "$(file_stamp "$SCORES")" != "$stamp_before" ] && break
  sleep 0.1
done
[ "$(file_stamp "$SCORES")" != "$stamp_before" ] || fail "the return to the menu did not save the score file"
sleep 0.5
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
LOG="$WORK/out.log"

# One line per phase, "Test N - Took M" with N counting from 1; the message
# takes about 27 phases to scroll by, and DoGame logs on under the end banner.
mapfile -t lines <"$WORK/debuglog.txt"
((${#lines[@]} >= 27)) || fail "only ${#lines[@]} log lines"
n=0
for line in "${lines[@]}"; do
  n=$((n + 1))
  [[ "$line" =~ ^Test\ ([0-9]+)\ -\ Took\ ([0-9]+)$ ]] || fail "log line $n: '$line'"
  [ "${BASH_REMATCH[1]}" = "$n" ] || fail "log line $n reports test ${BASH_REMATCH[1]}"
  ms="${BASH_REMATCH[2]}"
  case $n in
    8 | 15 | 16 | 17 | 19 | 20 | 21 | 23 | 24 | 25) ((ms >= 700)) || fail "loaded test $n took $ms ms" ;;
    *) ((ms >= 700 && ms <= 3000)) || fail "unloaded test $n took $ms ms" ;;
  esac
done

bench_report >"$WORK/table.txt" || fail "no report"
[ "$(grep -cE '^ +[0-9]+  ' "$WORK/table.txt")" = "${#lines[@]}" ] || fail "the table has not one row per line"
grep -qE '^ +19  Slow due to Blend Mode\? +[0-9]+ +x[0-9]+\.[0-9]{2}$' "$WORK/table.txt" || fail "no blend row"
[ "$(head -c 8 "$WORK/benchmark.png" | od -An -t x1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no chart"

# The file saved after the run passes the score file's checks on the next start.
start_game
wait_for_log "User ID '" 30
kill -INT "$GAME_PID"
wait_exit 20
grep -q "Checksum Error" "$LOG" && fail "the saved score file did not pass its check"
[ "$(int_at "$SCORES" 0)" = "$plays_after" ] || fail "plays changed without a run"
echo "benchmark run: ok (${#lines[@]} phases, plays $plays_before -> $plays_after)"
