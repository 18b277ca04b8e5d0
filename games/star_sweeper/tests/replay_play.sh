#!/usr/bin/env bash
# The scripted player's recording (scripted_player.sh keeps it in KEEP),
# replayed headless as fast as the machine goes: the same play log (score
# lines included), the same score file byte for byte, and the same pictures
# at the three marked moments; pictures at other updates the same headless
# and in a window. Without a display the replay is the same too: status,
# saves and log (less the pictures, which need a window), with nothing on
# standard error but its own lines. Then replayed by a build whose rule was
# changed on purpose (Hard gets a fourth ship): it differs, and says so at
# the very update the rule acts in, before anything else the play logs.
#   replay_play.sh STARSWEEPER SOURCE_DIR KEEP CHANGED_RULE_PROGRAM
GAME_EXE=StarSweeper
GAME_TITLE="Star Sweeper"
KEEP="$3"
CHANGED="$4"
source "$2/tests/e2e/lib/common.bash"

[ -s "$KEEP/play.rep" ] || fail "no recording in $KEEP (the scripted player keeps it)"
prepare_home
cd "$WORK"

# The play's own lines, without the numbers of the debug log.
play_lines() { grep -o 'Star Sweeper: .*' "$1"; }
# The whole log without its numbers, less the pictures saved (which only a
# replay with a window saves).
log_lines() { sed -E 's/^ *[0-9]+> //' "$1" | grep -v '^Saving Image - '; }
# Standard error holds the replay's own lines only.
only_own_lines() {
  local other
  other="$(grep -v '^TavikFrame: ' "$1" || true)"
  [ -z "$other" ] || fail "$2: standard error has lines not the replay's own: $other"
}

start=$(date +%s%N)
rc=0
./StarSweeper --replay "$KEEP/play.rep" --headless --replay-saves saves >replay.log 2>replay.err || rc=$?
elapsed_ns=$(($(date +%s%N) - start))
cat replay.err
((rc == 0)) || fail "the replay ended with status $rc"
grep -q "identical to the recording" replay.err || fail "the replay did not say it was identical"
[ -z "$(play_lines "$KEEP/out.log" | diff - <(play_lines replay.log))" ] ||
  fail "the replay's play differs: $(play_lines "$KEEP/out.log" | diff - <(play_lines replay.log))"
grep -q "Star Sweeper: Game over at" replay.log || fail "the replayed play has no end"
cmp "$KEEP/Save_551_Star Sweeper.sav" "saves/Save_551_Star Sweeper.sav" ||
  fail "the replay's score file differs from the recording's"
shots=0
for shot in "$KEEP"/Screenshot_551_*.png; do
  name="$(basename "$shot")"
  cmp "$shot" "saves/$name" || fail "the replay's picture $name differs from the recorded one"
  shots=$((shots + 1))
done
((shots >= 3)) || fail "only $shots marked pictures to compare"
only_own_lines replay.err "the headless replay"

# No display at all: the same replay, but for the pictures, which need a
# window; GLFW is never asked for one.
start=$(date +%s%N)
rc=0
env -u DISPLAY ./StarSweeper --replay "$KEEP/play.rep" --headless --replay-saves saves-nodisplay \
  >nodisplay.log 2>nodisplay.err || rc=$?
nodisplay_ns=$(($(date +%s%N) - start))
cat nodisplay.err
((rc == 0)) || fail "without a display the replay ended with status $rc"
grep -q "identical to the recording" nodisplay.err || fail "without a display the replay did not say it was identical"
only_own_lines nodisplay.err "the replay without a display"
[ "$(ls saves | grep -v '\.png$')" = "$(ls saves-nodisplay)" ] ||
  fail "without a display the replay saved other files: $(ls saves-nodisplay)"
for f in Settings.sav "Save_551_Star Sweeper.sav"; do
  cmp "saves/$f" "saves-nodisplay/$f" || fail "without a display the replay's $f differs"
done
[ -z "$(diff <(log_lines replay.log) <(log_lines nodisplay.log))" ] ||
  fail "without a display the log differs: $(diff <(log_lines replay.log) <(log_lines nodisplay.log))"

# Pictures at any update: the headless replay draws only the frames it must,
# the fast one in a window draws one every 16 ms; the pictures they save at
# the same updates are the same.
updates="$(grep -o 'replayed [0-9]*' replay.err | grep -o '[0-9]*')"
at="$((updates / 4)),$((updates / 2)),$((updates - 10))"
./StarSweeper --replay "$KEEP/play.rep" --headless --replay-saves shots-headless --replay-shots "$at" \
  >shots-headless.log 2>&1 || fail "the headless replay with shots failed"
./StarSweeper --replay "$KEEP/play.rep" --fast --replay-saves shots-window --replay-shots "$at" \
  >shots-window.log 2>shots-window.err || fail "the fast replay in a window with shots failed"
for n in ${at//,/ }; do
  [ -s "shots-headless/Replay_update_$n.png" ] || fail "no picture of update $n"
  cmp "shots-headless/Replay_update_$n.png" "shots-window/Replay_update_$n.png" ||
    fail "update $n looks different headless and in a window"
done
only_own_lines shots-window.err "the fast replay in a window"
cmp "saves/Save_551_Star Sweeper.sav" "shots-window/Save_551_Star Sweeper.sav" ||
  fail "the fast replay in a window saved another score file"
[ -z "$(diff <(log_lines replay.log) <(log_lines shots-window.log))" ] ||
  fail "in a window the log differs: $(diff <(log_lines replay.log) <(log_lines shots-window.log))"

# The figures: the recording's size per minute of play, and how fast a
# headless replay runs, from the file's header and the replay's own count.
python3 - "$KEEP/play.rep" "$elapsed_ns" replay.err "$nodisplay_ns" nodisplay.err <<'EOF'
import re, struct, sys
data = open(sys.argv[1], "rb").read()
updates, play_ms = struct.unpack("<ii", data[20:28])
print("recording: %d bytes for %d updates (%.1f s of play): %.0f bytes per minute"
      % (len(data), updates, play_ms / 1000, len(data) * 60000 / max(play_ms, 1)))
for what, ns, err in (("headless replay", sys.argv[2], sys.argv[3]),
                      ("headless replay without a display", sys.argv[4], sys.argv[5])):
    said = open(err).read()
    replayed = int(re.search(r"replayed (\d+) of", said).group(1))
    rate = re.search(r"(\d+) updates a second", said)
    seconds = int(ns) / 1e9
    print("%s: %d updates in %.2f s, start-up included: %.0f updates per second (the replay's "
          "own count, first update to last: %s)"
          % (what, replayed, seconds, replayed / seconds, rate.group(1) if rate else "-"))
EOF

# The changed rule: the difference is reported at the end of the update in
# which the rule acted, the play's start: after the lines that update logs
# (the ships, the first wave) and before any other.
rc=0
cp "$CHANGED" ./Changed
./Changed --replay "$KEEP/play.rep" --headless >changed.log 2>&1 || rc=$?
((rc == 3)) || fail "the changed rule's replay ended with status $rc, not 3: $(tail -n 3 changed.log)"
grep -q "recorded by another build" changed.log || fail "the other build went unmentioned"
after="$(sed -n '/Star Sweeper: Hard, 4 ships/,$p' changed.log | grep -v "Star Sweeper: Wave 1 at 0 points" |
  sed -n 2p)"
[[ "$after" == "TavikFrame: the replay differs from the recording at update "* ]] ||
  fail "the line after the changed rule's first act is not the difference: '$after'"
grep -A1 "Star Sweeper: Hard, 3 ships" "$KEEP/out.log" | grep -q "Star Sweeper: Wave 1 at 0 points" ||
  fail "the recorded play's start logs other lines than the changed one's"
echo "a changed rule differs from the recording where it acts: ${after#TavikFrame: }"
echo "Star Sweeper's play replayed headless: the same play, score file and $shots pictures: ok"
