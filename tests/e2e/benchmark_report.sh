#!/usr/bin/env bash
# The benchmark report turns a log into a table (caption per phase, slowdown
# against the unloaded median) and a bar chart that decodes as a PNG, with the
# captioned phases in their own colours; a log without phase lines is refused.
source "$(dirname "$0")/lib/common.bash"
REPORT="$SRC_DIR/tools/bench_report.py"

# 27 phases: unloaded ones at 1000 ms (a median of exactly 1000), the loaded
# ones slower; a stray line that is not a phase line is skipped.
{
  for n in $(seq 1 27); do
    ms=1000
    case $n in
      8) ms=1250 ;;
      15 | 16 | 17) ms=1800 ;;
      19 | 20 | 21) ms=2000 ;;
      23 | 24 | 25) ms=1100 ;;
      3) ms=990 ;;
      4) ms=1010 ;;
    esac
    printf 'Test %d - Took %d\r\n' "$n" "$ms"
    [ "$n" = 5 ] && echo "something else"
  done
} >"$WORK/debuglog.txt"

python3 "$REPORT" "$WORK/debuglog.txt" --png "$WORK/chart.png" >"$WORK/table.txt" 2>"$WORK/err.txt" ||
  fail "the report failed: $(cat "$WORK/err.txt")"
cat "$WORK/table.txt"

row() { grep -E "^ +$1  " "$WORK/table.txt" || fail "no row for test $1"; }
expect_row() { # test caption ms slowdown
  local line
  line="$(row "$1")"
  [[ "$line" =~ ^\ +$1\ +$2\ +$3\ +$4$ ]] || fail "test $1: expected '$2 $3 $4', got '$line'"
}
expect_row 1 "-" 1000 x1.00
expect_row 3 "-" 990 x0.99
expect_row 8 "Slow due to loading\?" 1250 x1.25
expect_row 14 "-" 1000 x1.00
expect_row 15 "Slow due to many images\?" 1800 x1.80
expect_row 17 "Slow due to many images\?" 1800 x1.80
expect_row 18 "-" 1000 x1.00
expect_row 21 "Slow due to Blend Mode\?" 2000 x2.00
expect_row 22 "-" 1000 x1.00
expect_row 23 "Slow due to Fans\?" 1100 x1.10
expect_row 27 "-" 1000 x1.00
[ "$(grep -cE '^ +[0-9]+  ' "$WORK/table.txt")" = 27 ] || fail "expected one row per phase"
grep -q "unloaded median: 1000 ms over 17 phases (range 990..1010)" "$WORK/table.txt" || fail "no median line"
grep -qE "^ Slow due to Blend Mode\? +3 +2000 +2000 +x2.00$" "$WORK/table.txt" || fail "no summary of the blend phases"
grep -q "skipped 1 line" "$WORK/err.txt" || fail "the stray line was not reported"

# The chart: a well-formed PNG whose bars show the caption colours.
python3 - "$WORK/chart.png" <<'EOF' || fail "the chart is not a readable PNG"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
pos, idat, kinds = 8, b"", []
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    (crc,) = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
    assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, "crc of %s" % kind
    kinds.append(kind)
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
    if kind == b"IDAT":
        idat += body
    pos += 12 + n
assert kinds[0] == b"IHDR" and kinds[-1] == b"IEND", kinds
assert depth == 8 and ctype == 2 and w >= 640 and h >= 400, (w, h, depth, ctype)
raw = zlib.decompress(idat)
assert len(raw) == h * (1 + 3 * w), "pixel data size"
assert all(raw[y * (1 + 3 * w)] == 0 for y in range(h)), "row filters"
pixels = set()
for y in range(h):
    row = raw[y * (1 + 3 * w) + 1:(y + 1) * (1 + 3 * w)]
    pixels.update(row[i:i + 3] for i in range(0, len(row), 3))
for colour in [(245, 150, 40), (80, 200, 120), (210, 90, 230), (235, 70, 70), (120, 140, 180), (255, 255, 255)]:
    assert bytes(colour) in pixels, "no pixel of %s" % (colour,)
print("chart: %dx%d, %d colours" % (w, h, len(pixels)))
EOF

# A phase far slower than the rest (a slow disk in the loading phase) cuts the
# axis instead of flattening the other bars; the chart still comes out.
sed 's/^Test 8 - Took 1250/Test 8 - Took 26942/' "$WORK/debuglog.txt" >"$WORK/slow.txt"
python3 "$REPORT" "$WORK/slow.txt" --png "$WORK/slow.png" >"$WORK/table.txt" 2>/dev/null || fail "no report of a slow phase"
grep -qE '^ +8  Slow due to loading\? +26942 +x26.94$' "$WORK/table.txt" || fail "no row for the slow phase"
[ -s "$WORK/slow.png" ] || fail "no chart with a slow phase"

# A log with no phase lines is an error, not an empty table.
echo "nothing here" >"$WORK/empty.txt"
if python3 "$REPORT" "$WORK/empty.txt" >/dev/null 2>"$WORK/err.txt"; then fail "an empty log was accepted"; fi
grep -q 'holds no "Test N - Took M" lines' "$WORK/err.txt" || fail "no message for an empty log"
echo "benchmark report: ok"
