#!/usr/bin/env bash
# The A/B frame-cost table: two stand-in FrameCost programs, a new one with an
# extra counter column and an old one without, run alternately; the table
# holds each side's median and the median of the per-round ratios, names a
# screen only one side measured, and a failing program stops the run. A new
# program with a third timed column (the workloads' main-thread CPU) against
# an old one without it: that column shows "-" for the old side.
source "$(dirname "$0")/lib/common.bash"
AB="$SRC_DIR/tools/harness/frame_cost_ab.py"

# fake_frame_cost DIR NAME UPDATES RENDER EXTRA_COLUMN EXTRA_SCREEN
# UPDATES: the logo screen's update median in rounds 1, 2, 3.
fake_frame_cost() {
  mkdir -p "$1"
  cat >"$1/FrameCost" <<EOF
#!/usr/bin/env bash
[ "\${1:-}" = 40 ] || { echo "frames per screen not passed on" >&2; exit 3; }
n=\$(( \$(cat "$1/round" 2>/dev/null || echo 0) + 1 ))
echo "\$n" >"$1/round"
echo "$2" >>"$WORK/order"
updates=(0 $3)
printf '\nFrame cost: 40 frames per screen after 30 warm-up frames, no pacing\n'
printf 'OpenGL renderer: stand-in; window 800x600 pixels\n\n'
printf '%-4s  %-34s %22s %22s %8s %7s %7s %7s%s\n' test screen "update ms median/p90" \
  "render ms median/p90" commands batches uploads polys "$5"
printf '%-4s  %-34s %11.3f /%8.3f %11.3f /%8.3f %8d %7d %7d %7d%s\n' \
  1 "scroller only" 0.100 0.2 "$4" 3 100 2 2 150 "$5" \
  8 "logo sheet reloaded every update" "\${updates[\$n]}" 30 1.000 2 100 2 2 150 "$5"
[ -n "$6" ] && printf '%-4s  %-34s %11.3f /%8.3f %11.3f /%8.3f %8d %7d %7d %7d%s\n' \
  - "$6" 0.1 0.2 1.0 2.0 1 1 1 1 "$5"
printf '\nrender = the game'"'"'s render step: replay, buffer swap, event pump.\n'
EOF
  chmod +x "$1/FrameCost"
}

fake_frame_cost "$WORK/new" new "5 9 7" 1.500 "     12" "title menu"
fake_frame_cost "$WORK/old" old "10 10 20" 3.000 "" ""

python3 "$AB" "$WORK/new/FrameCost" "$WORK/old/FrameCost" --rounds 3 --frames 40 \
  --new-name "the new one" --old-name "the old one" >"$WORK/table.txt" 2>"$WORK/err.txt" ||
  fail "the A/B run failed: $(cat "$WORK/err.txt")"
cat "$WORK/table.txt"

# New first in even rounds, old first in odd ones.
[ "$(tr '\n' ' ' <"$WORK/order")" = "new old old new new old " ] ||
  fail "run order: $(tr '\n' ' ' <"$WORK/order")"
grep -q "new = the new one, old = the old one; 3 rounds" "$WORK/table.txt" || fail "no heading"

row() { grep -E "^$1 +$2 " "$WORK/table.txt" || fail "no row for '$2'"; }
# Medians 7 and 10; per-round ratios 0.5, 0.9, 0.35, whose median is 0.5
# (the ratio of the medians would be 0.7).
[[ "$(row 8 "logo sheet")" =~ \ 7\.000\ +10\.000\ +0\.50x\ +1\.000\ +1\.000\ +1\.00x$ ]] ||
  fail "logo row: $(row 8 "logo sheet")"
[[ "$(row 1 "scroller only")" =~ \ 0\.100\ +0\.100\ +1\.00x\ +1\.500\ +3\.000\ +0\.50x$ ]] ||
  fail "scroller row: $(row 1 "scroller only")"
[[ "$(row - "title menu")" =~ "measured by one program only" ]] || fail "title menu row"

# A program that fails stops the run with its exit status shown.
python3 "$AB" "$WORK/new/FrameCost" "$WORK/old/FrameCost" --rounds 1 >"$WORK/out2.txt" 2>&1 &&
  fail "a failing program did not stop the run"
grep -q "frames per screen not passed on" "$WORK/out2.txt" || fail "no program output shown"
grep -q "failed (exit 3)" "$WORK/out2.txt" || fail "no failure line: $(cat "$WORK/out2.txt")"

# fake_workloads DIR [MAIN]: a workloads table, with a third timed column of
# median MAIN when given, and a test name wider than four characters.
fake_workloads() {
  mkdir -p "$1"
  local heads='"frame ms median/p90" "cpu ms median/p90"' cells='20 30 80 90' n=2
  [ -n "${2:-}" ] && heads+=' "main ms median/p90"' && cells+=" $2 9" && n=3
  {
    echo '#!/usr/bin/env bash'
    echo "printf '\\n%-12s  %-34s$(printf ' %%21s%.0s' $(seq $n)) %9s\\n' test screen $heads faults/fr"
    echo "printf '%-12s  %-34s$(printf ' %%11.3f /%%8.3f%.0s' $(seq $n)) %9.2f\\n' sprites16000 \\"
    echo "  'sprites16000: 16,000 bounced' $cells 0"
  } >"$1/Workloads"
  chmod +x "$1/Workloads"
}
fake_workloads "$WORK/wnew" 6
fake_workloads "$WORK/wold"
python3 "$AB" "$WORK/wnew/Workloads" "$WORK/wold/Workloads" --rounds 1 --note "pinned: here" \
  >"$WORK/w.txt" 2>"$WORK/err.txt" || fail "the workloads A/B run failed: $(cat "$WORK/err.txt")"
cat "$WORK/w.txt"
grep -q "^pinned: here$" "$WORK/w.txt" || fail "no note under the heading"
grep -qE "^test +screen +frame new +old +new/old +cpu new +old +new/old +main new +old +new/old$" \
  "$WORK/w.txt" || fail "workloads heading"
[[ "$(grep -E '^sprites16000 ' "$WORK/w.txt")" =~ \ 20\.000\ +20\.000\ +1\.00x\ +80\.000\ +80\.000\ +1\.00x\ +6\.000\ +-\ +-$ ]] ||
  fail "sprites row: $(grep sprites16000 "$WORK/w.txt")"
echo "PASS"
