#!/usr/bin/env bash
# The benchmark report turns a log into a table (caption per phase, slowdown
# against the unloaded median) and a bar chart that decodes as a PNG, with the
# captioned phases in their own colours; a log without phase lines is refused.
# Which phases are loaded comes from the game's own phase table.
source "$(dirname "$0")/lib/common.bash"
REPORT="$SRC_DIR/tools/harness/bench_report.py"
PHASES=27

# The loaded phases by test number, and the kinds in the table's order.
declare -A kind_of=() caption_of=()
captions=()
while IFS=$'\t' read -r first last caption; do
  for ((t = first; t <= last; t++)); do
    kind_of[$t]=${#captions[@]}
    caption_of[$t]="$caption"
  done
  captions+=("$caption")
done < <(bench_phases)
kinds=${#captions[@]}
((kinds > 0)) || fail "no phases in the phase table"

# Unloaded phases at 1000 ms but for one at 990 and one at 1010 (a median of
# exactly 1000), each loaded kind at a time of its own; a stray line that is
# not a phase line is skipped.
LOADED_MS=(1250 1800 2000 1100 1500 1700)
loaded_ms() { echo "${LOADED_MS[$1 % ${#LOADED_MS[@]}]}"; }
slowdown() { printf 'x%d.%02d' $(($1 / 1000)) $(($1 % 1000 / 10)); }  # against 1000 ms
ms_of=()
unloaded=()
for ((n = 1; n <= PHASES; n++)); do
  if [ -n "${kind_of[$n]:-}" ]; then
    ms_of[n]=$(loaded_ms "${kind_of[$n]}")
  else
    unloaded+=("$n")
    ms_of[n]=1000
  fi
done
((${#unloaded[@]} >= 2)) || fail "the phase table leaves fewer than two unloaded phases"
ms_of[${unloaded[0]}]=990
ms_of[${unloaded[1]}]=1010
for ((n = 1; n <= PHASES; n++)); do
  printf 'Test %d - Took %d\r\n' "$n" "${ms_of[n]}"
  [ "$n" = 5 ] && echo "something else"
done >"$WORK/debuglog.txt"

python3 "$REPORT" "$WORK/debuglog.txt" --png "$WORK/chart.png" >"$WORK/table.txt" 2>"$WORK/err.txt" ||
  fail "the report failed: $(cat "$WORK/err.txt")"
cat "$WORK/table.txt"

# Every row: the table's caption (or "-"), the time, the slowdown.
for ((n = 1; n <= PHASES; n++)); do
  report_row "$WORK/table.txt" "$n"
  want="${caption_of[$n]:--} ${ms_of[n]} $(slowdown "${ms_of[n]}")"
  got="$ROW_CAPTION $ROW_MS $ROW_SLOWDOWN"
  [ "$got" = "$want" ] || fail "test $n: expected '$want', got '$got'"
done
[ "$(grep -cE '^ +[0-9]+  ' "$WORK/table.txt")" = $PHASES ] || fail "expected one row per phase"
grep -qF "unloaded median: 1000 ms over ${#unloaded[@]} phases (range 990..1010)" "$WORK/table.txt" ||
  fail "no median line"
# One summary line per loaded kind, in the table's order: phases, mean, worst.
mapfile -t summary < <(sed -n '/^ phase  /,/^$/{/^ phase  /d;/^$/d;p}' "$WORK/table.txt")
((${#summary[@]} == kinds)) || fail "${#summary[@]} summary lines for $kinds kinds of phase"
for ((k = 0; k < kinds; k++)); do
  count=0
  for n in "${!kind_of[@]}"; do ((kind_of[$n] == k && n <= PHASES)) && count=$((count + 1)); done
  ms=$(loaded_ms $k)
  [[ "${summary[k]}" =~ ^\ (.*[^ ])\ +([0-9]+)\ +([0-9]+)\ +([0-9]+)\ +(x[0-9.]+)$ ]] ||
    fail "summary line: '${summary[k]}'"
  [ "${BASH_REMATCH[*]:1}" = "${captions[k]} $count $ms $ms $(slowdown "$ms")" ] ||
    fail "summary of '${captions[k]}': '${summary[k]}'"
done
grep -q "skipped 1 line" "$WORK/err.txt" || fail "the stray line was not reported"

# The chart: a well-formed PNG (every chunk's CRC right, unfiltered rows) whose
# bars show the unloaded and the caption colours.
python3 - "$WORK/chart.png" <<'PY' || fail "the chart is not a readable PNG"
import sys
from bench_report import CAPTION_COLOURS, UNLOADED
from pngio import read_png
png = read_png(sys.argv[1])
assert png.kinds[0] == b"IHDR" and png.kinds[-1] == b"IEND", png.kinds
assert (png.depth, png.colour_type) == (8, 2) and png.width >= 640 and png.height >= 400, \
    (png.width, png.height, png.depth, png.colour_type)
assert set(png.filters) == {0}, "row filters"
pixels = {row[i:i + 3] for row in png.rows for i in range(0, len(row), 3)}
for colour in list(CAPTION_COLOURS.values()) + [UNLOADED, (255, 255, 255)]:
    assert bytes(colour) in pixels, "no pixel of %s" % (colour,)
print("chart: %dx%d, %d colours" % (png.width, png.height, len(pixels)))
PY

# A phase far slower than the rest (a slow disk in the loading phase) cuts the
# axis instead of flattening the other bars; the chart still comes out.
slow=$(bench_phases | awk -F "\t" 'NR == 1 { print $1 }')  # awk reads to the end: no broken pipe
sed "s/^Test $slow - Took [0-9]*/Test $slow - Took 26942/" "$WORK/debuglog.txt" >"$WORK/slow.txt"
python3 "$REPORT" "$WORK/slow.txt" --png "$WORK/slow.png" >"$WORK/table.txt" 2>/dev/null || fail "no report of a slow phase"
report_row "$WORK/table.txt" "$slow"
[ "$ROW_CAPTION $ROW_MS $ROW_SLOWDOWN" = "${captions[0]} 26942 x26.94" ] || fail "the slow phase's row: $ROW_MS $ROW_SLOWDOWN"
[ -s "$WORK/slow.png" ] || fail "no chart with a slow phase"

# A log with no phase lines is an error, not an empty table.
echo "nothing here" >"$WORK/empty.txt"
if python3 "$REPORT" "$WORK/empty.txt" >/dev/null 2>"$WORK/err.txt"; then fail "an empty log was accepted"; fi
grep -q 'holds no "Test N - Took M" lines' "$WORK/err.txt" || fail "no message for an empty log"
echo "benchmark report: ok"
