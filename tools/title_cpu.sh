#!/usr/bin/env bash
# title_cpu.sh — the game's CPU use while it shows the title menu, focused.
#
#   tools/title_cpu.sh [--seconds S] [--rounds N] NEW_FOLDER [OLD_FOLDER]
#
# Each folder holds TestGame and its Data/ (a release build folder). Starts
# the game there, waits for the title menu, gives the window the focus, and
# reads the process's user + system CPU time from /proc over S seconds
# (default 10). With two folders the games run one after the other, N rounds
# (default 3), and the ratio new/old of the medians is printed: on a shared
# machine only a ratio from one run means much.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/bench_run.sh"

SECONDS_MEASURED=10
ROUNDS=3
while (($#)); do
  case "$1" in
    --seconds) SECONDS_MEASURED="$2"; shift 2 ;;
    --rounds) ROUNDS="$2"; shift 2 ;;
    *) break ;;
  esac
done
(($# == 1 || $# == 2)) || { echo "usage: $0 [--seconds S] [--rounds N] NEW_FOLDER [OLD_FOLDER]" >&2; exit 2; }
trap bench_stop_game EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

TICKS="$(getconf CLK_TCK)"

# utime + stime of the game, in clock ticks (fields 14 and 15 of its stat line;
# the name field, in brackets, may hold spaces, so count after it).
cpu_ticks() {
  local rest
  rest="$(sed 's/^.*) //' "/proc/$BENCH_PID/stat")"
  awk '{print $12 + $13}' <<<"$rest"
}

# One measurement: prints the CPU use in per cent of one core.
measure() {
  bench_start "$1"
  bench_wait_menu
  bench_focus
  local before after
  before="$(cpu_ticks)"
  sleep "$SECONDS_MEASURED"  # the measured interval itself
  after="$(cpu_ticks)"
  bench_alive || bench_fail "the game stopped while measured"
  bench_stop_game
  awk -v t="$((after - before))" -v hz="$TICKS" -v s="$SECONDS_MEASURED" \
    'BEGIN {printf "%.1f\n", 100 * t / hz / s}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

NEW=() OLD=()
for ((round = 1; round <= ROUNDS; round++)); do
  NEW+=("$(measure "$1")")
  if (($# == 2)); then OLD+=("$(measure "$2")"); fi
  bench_say "round $round: new ${NEW[-1]} %${OLD:+, old ${OLD[-1]} %}"
done
new_median="$(printf '%s\n' "${NEW[@]}" | median)"
printf 'title menu CPU over %s s, %% of one core (median of %s): new %s' \
  "$SECONDS_MEASURED" "$ROUNDS" "$new_median"
if (($# == 2)); then
  old_median="$(printf '%s\n' "${OLD[@]}" | median)"
  awk -v n="$new_median" -v o="$old_median" \
    'BEGIN {printf ", old %s, new/old %.2f", o, (o > 0 ? n / o : 0)}'
fi
echo
