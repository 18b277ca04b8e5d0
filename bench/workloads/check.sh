#!/usr/bin/env bash
# check.sh WORKLOADS — the drawing-workloads program (built against the
# public headers only) starts, draws each of its five workloads and the bare
# clear for a few frames and prints a row for each.
set -euo pipefail
out="$("$1" 10)" || { printf '%s\n' "$out"; echo "the workloads program failed"; exit 1; }
printf '%s\n' "$out"
for w in grid fans reload text mixed clear; do
  grep -qE "^$w +$w: .* [0-9]+\.[0-9]+ +/ +[0-9]+\.[0-9]+ " <<<"$out" || { echo "no row for $w"; exit 1; }
done
echo PASS
