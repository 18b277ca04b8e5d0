#!/usr/bin/env bash
# title_cpu.sh — the game's CPU use while it shows the title menu, focused.
#
#   tools/harness/title_cpu.sh [--seconds S] [--rounds N] NEW_FOLDER [OLD_FOLDER]
#
# Each folder holds TestGame and its Data/ (a release build folder). Starts
# the game there, waits for the title menu, gives the window the focus, and
# reads the user + system CPU time of the process, and of llvmpipe's drawing
# threads apart, from /proc over S seconds (default 10). With two folders the games run one after the other, N rounds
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

# utime + stime in clock ticks of the game's threads whose name matches $1
# (fields 14 and 15 of a stat line; the name field, in brackets, may hold
# spaces, so count after it).
cpu_ticks() {
  local task total=0 t
  for task in /proc/"$BENCH_PID"/task/*; do
    grep -q -- "$1" "$task/comm" 2>/dev/null || continue
    t="$(sed 's/^.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}')" || continue
    total=$((total + ${t:-0}))
  done
  echo "$total"
}

# One measurement: prints the CPU use of the whole game and of llvmpipe's
# drawing threads, in per cent of one core. While focused the game loop never
# sleeps (a display's buffer swap paces it), so on a virtual display without
# one its own thread spins a whole core whatever a frame costs: the drawing
# threads show what the frames themselves cost.
measure() {
  bench_start "$1"
  bench_wait_menu
  bench_focus
  local all0 draw0 all1 draw1
  all0="$(cpu_ticks .)" draw0="$(cpu_ticks '^llvmpipe')"
  sleep "$SECONDS_MEASURED"  # the measured interval itself
  all1="$(cpu_ticks .)" draw1="$(cpu_ticks '^llvmpipe')"
  bench_alive || bench_fail "the game stopped while measured"
  bench_stop_game
  awk -v a="$((all1 - all0))" -v d="$((draw1 - draw0))" -v hz="$TICKS" -v s="$SECONDS_MEASURED" \
    'BEGIN {printf "%.1f %.1f\n", 100 * a / hz / s, 100 * d / hz / s}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

NEW=() OLD=() NEWDRAW=() OLDDRAW=()
for ((round = 1; round <= ROUNDS; round++)); do
  read -r all draw <<<"$(measure "$1")"
  NEW+=("$all") NEWDRAW+=("$draw")
  said="round $round: new $all % (drawing threads $draw %)"
  if (($# == 2)); then
    read -r all draw <<<"$(measure "$2")"
    OLD+=("$all") OLDDRAW+=("$draw")
    said="$said, old $all % (drawing threads $draw %)"
  fi
  bench_say "$said"
done
report() {  # report WHAT NEW... -- OLD...
  local what="$1" n o
  shift
  local news=() olds=() side=new
  for v in "$@"; do
    if [ "$v" = -- ]; then side=old; continue; fi
    if [ $side = new ]; then news+=("$v"); else olds+=("$v"); fi
  done
  n="$(printf '%s\n' "${news[@]}" | median)"
  printf '%s, %% of one core (median of %s): new %s' "$what" "$ROUNDS" "$n"
  if ((${#olds[@]})); then
    o="$(printf '%s\n' "${olds[@]}" | median)"
    awk -v n="$n" -v o="$o" 'BEGIN {printf ", old %s, new/old %.2f", o, (o > 0 ? n / o : 0)}'
  fi
  echo
}
report "title menu CPU over $SECONDS_MEASURED s, whole game" "${NEW[@]}" -- "${OLD[@]}"
report "title menu CPU over $SECONDS_MEASURED s, drawing threads" "${NEWDRAW[@]}" -- "${OLDDRAW[@]}"
