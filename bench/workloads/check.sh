#!/usr/bin/env bash
# check.sh WORKLOADS — the drawing-workloads program (built against the
# public headers only) starts, draws each of its workloads and the bare clear
# for a few frames and prints a row for each, with the frame's wall clock, the
# process's CPU and the game thread's CPU; the game thread is one of the
# process's threads, so its CPU time never passes the process's.
set -euo pipefail
out="$("$1" 10)" || { printf '%s\n' "$out"; echo "the workloads program failed"; exit 1; }
printf '%s\n' "$out"
grep -qE "^test +screen +frame ms median/p90 +cpu ms median/p90 +main ms median/p90 " <<<"$out" ||
  { echo "no heading with the three timed columns"; exit 1; }
num='[0-9]+\.[0-9]+'
for w in grid fans reload text mixed sprites1000 sprites4000 sprites16000 clear; do
  row="$(grep -E "^$w +$w: .* $num +/ +$num +$num +/ +$num +$num +/ +$num +$num$" <<<"$out")" ||
    { echo "no row for $w"; exit 1; }
  read -r cpu main < <(sed -E "s/.* ($num) +\/ +$num +($num) +\/ +$num +$num$/\1 \2/" <<<"$row")
  awk -v c="$cpu" -v m="$main" 'BEGIN { exit !(m <= c + 0.002) }' ||
    { echo "$w: the game thread's CPU $main ms is more than the process's $cpu ms"; exit 1; }
done
echo PASS
