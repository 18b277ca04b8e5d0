#!/usr/bin/env bash
# The record and replay switches given what they must not take: --record at
# a name that holds no regular file (a pipe, a device, a folder, a link to
# one or to nothing, a missing folder) is refused with one line and status 2,
# and what stands there is left as it was; a link to a file is replaced, its
# file never written. --replay-saves at a folder that cannot be
# made is refused before the run. A finished recording cut at an entry's
# boundary replays what it holds and ends with status 4, damaged, never
# "identical".
source "$2/tests/e2e/lib/common.bash"

prepare_home
cd "$WORK"
damaged="$(python3 -c 'import game_tables as t, sys
print(t.constants(sys.argv[1])["kReplayDamaged"])' "$SRC_DIR/src/replay/recording.h")"

# What a name holds, without following a link.
what_is() { stat -c '%F %t:%T' "$1" 2>/dev/null || echo nothing; }

mkfifo pipe
ln -s pipe link-to-pipe
ln -s nowhere link-to-nothing
mkdir folder
names=(pipe link-to-pipe link-to-nothing folder missing/play.rep)
if [ "$(id -u)" = 0 ]; then
  mknod device c 1 7 # /dev/full's numbers
  names+=(device)
fi
for name in "${names[@]}"; do
  before="$(what_is "$name")"
  rc=0
  # A refusal is at once; a program that took the name would run until stopped.
  timeout 120 ./TestGame --record "$name" >stdout.txt 2>stderr.txt || rc=$?
  err="$(cat stderr.txt)"
  ((rc == 2)) || fail "--record $name: status $rc, not 2 ($err)"
  [ "$(wc -l <stderr.txt)" = 1 ] || fail "--record $name: not one line: $err"
  [[ "$err" == "TavikFrame: --record refused: '$name': "* ]] || fail "--record $name: $err"
  [ ! -s stdout.txt ] || fail "--record $name: the game started: $(head -n 2 stdout.txt)"
  [ "$(what_is "$name")" = "$before" ] || fail "--record $name: $before became $(what_is "$name")"
  echo "--record $name: ${err##*\': }"
done

# A link to a file is replaced, as every writer of the game replaces one: the
# file it leads to is never written.
printf 'not a recording\n' >victim
ln -s victim kept.rep
GAME_ARGS="--record kept.rep"
start_game
wait_loaded
wait_frames 30
press_to_quit F4
wait_exit
((GAME_RC == 0)) || fail "the recorded run ended with status $GAME_RC"
[ ! -L kept.rep ] && [ "$(head -c 8 kept.rep)" = TAVIKREC ] || fail "the link was not replaced by the recording"
[ "$(cat victim)" = "not a recording" ] || fail "the recording was written through the link"
echo "--record at a link to a file: the link replaced by the recording, its file untouched"

rc=0
./TestGame --replay kept.rep --headless >replay.log 2>replay.err || rc=$?
((rc == 0)) || fail "the whole recording replayed with status $rc: $(cat replay.err)"
grep -q "identical to the recording" replay.err || fail "the whole recording: $(cat replay.err)"

# A folder for the saves that cannot be made: said before the run, which
# would lose them.
: >a-file
rc=0
./TestGame --replay kept.rep --headless --replay-saves a-file/saves >stdout.txt 2>stderr.txt || rc=$?
((rc == 2)) || fail "--replay-saves under a file: status $rc, not 2 ($(cat stderr.txt))"
[ "$(wc -l <stderr.txt)" = 1 ] && grep -q "^TavikFrame: --replay-saves: the folder 'a-file/saves' " stderr.txt ||
  fail "--replay-saves under a file: $(cat stderr.txt)"
[ ! -s stdout.txt ] || fail "--replay-saves under a file: the game started"
echo "--replay-saves under a file: $(sed "s/.*saves' //" stderr.txt)"

# The recording cut after half its updates, at the start of the next update's
# entry, in a file whose header still says it is finished and whole.
cut_at="$(python3 - kept.rep cut.rep "$SRC_DIR/src/replay/recording.h" <<'PY'
import struct, sys, zlib
import game_tables
t = game_tables.constants(sys.argv[3])
data = open(sys.argv[1], "rb").read()
length, = struct.unpack("<H", data[10:12])
updates, chunks = struct.unpack("<i", data[20:24])[0], struct.unpack("<i", data[32:36])[0]
tape, at = b"", length
for _ in range(chunks):
    stored, raw, crc = struct.unpack("<III", data[at:at + 12])
    tape += zlib.decompress(data[at + 12:at + 12 + stored], -15)
    at += 12 + stored

def varint(p):
    v = shift = 0
    while True:
        b = tape[p]
        p += 1
        v |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return v, p

# Each entry's value, by its tag, to find where the wanted update begins.
p, seen, want = 0, 0, updates // 2
while p < len(tape):
    tag = tape[p]
    if tag == t["kTagUpdate"]:
        if seen == want:
            break
        seen += 1
    p += 1
    if tag in (t["kTagClock"], t["kTagInt"]):
        _, p = varint(p)
    elif tag == t["kTagCalendar"]:
        for _ in range(6):
            _, p = varint(p)
    elif tag == t["kTagCanvas"]:
        for _ in range(2):
            _, p = varint(p)
    elif tag == t["kTagDevices"]:
        runs, p = varint(p)
        for _ in range(runs):
            _, p = varint(p)
            n, p = varint(p)
            p += n
    elif tag in (t["kTagText"], t["kTagSnapshot"]):
        n, p = varint(p)
        p += n
    elif tag == t["kTagFile"]:
        n, p = varint(p + 1)
        p += n
    elif tag == t["kTagRepeat"]:
        _, p = varint(p + 1)
    elif tag == t["kTagCheck"]:
        p += 1
    elif tag == t["kTagCheckWhole"]:
        p += 4
assert seen == want, (seen, want)
raw = tape[:p]
c = zlib.compressobj(9, zlib.DEFLATED, -15)
stored = c.compress(raw) + c.flush()
head = bytearray(data[:length])
head[32:36] = struct.pack("<i", 1)
head[length - 4:] = struct.pack("<I", zlib.crc32(bytes(head[:length - 4])))
with open(sys.argv[2], "wb") as f:
    f.write(bytes(head) + struct.pack("<III", len(stored), len(raw), zlib.crc32(raw)) + stored)
print(want)
PY
)" || fail "cannot cut the recording"
rc=0
./TestGame --replay cut.rep --headless >replay.log 2>replay.err || rc=$?
cat replay.err
((rc == damaged)) || fail "the cut recording replayed with status $rc, not $damaged"
grep -q "^TavikFrame: 'cut.rep' is damaged: its tape ends after update $cut_at of the " replay.err ||
  fail "the cut recording was not said to be damaged at its start"
grep -q "^TavikFrame: replayed $cut_at of .*the recording is damaged: its tape ends after update $cut_at$" replay.err ||
  fail "the cut recording's last line does not say it is damaged"
grep -q "identical to the recording" replay.err && fail "the cut recording was called identical"
echo "a finished recording cut after update $cut_at: damaged, status $rc: ok"
