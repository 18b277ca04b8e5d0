#!/usr/bin/env bash
# Starts the game with OpenAL Soft's wave writer as its output and stops it
# with SIGINT once the recording holds the start-up sound (95): the log must
# show the device opening and closing with no audio error.
source "$(dirname "$0")/lib/common.bash"
prepare_home
REC="$WORK/recording.wav"
printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$REC" >"$WORK/alsoft.conf"
export ALSOFT_CONF="$WORK/alsoft.conf"
export ALSOFT_DRIVERS=wave # the variable outranks the file's driver list

# Sound 95 lasts 1.15 s and plays from the loader's sixth step: the recording
# (nothing else plays on the title menu) must hold at least half a second of
# clearly audible sound. The writer appends as it mixes, in step with the
# clock, so the script follows the file while the game runs until the sound is
# in it (or the game stops, or the limit passes), reading each sample once.
cat >"$WORK/audible.py" <<'PY'
import array, os, struct, sys, time
path, pid, limit = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
deadline = time.monotonic() + limit

def running():
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False

def header(data):
    """(format, offset of the samples) once the header is complete."""
    if len(data) < 12:
        return None
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV"
    at, fmt = 12, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if cid == b"fmt ":
            if at + 8 + size > len(data):
                return None
            tag, channels, rate = struct.unpack("<HHI", data[at + 8:at + 16])
            bits = struct.unpack("<H", data[at + 22:at + 24])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", data[at + 32:at + 34])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            return fmt, at + 8  # the size field is final only after a clean close
        at += 8 + size
    return None

fmt = None
while fmt is None:
    if os.path.exists(path):
        with open(path, "rb") as f:
            fmt = header(f.read(4096))
    if fmt is None:
        if pid and not running() or time.monotonic() > deadline:
            sys.exit("no recording")
        time.sleep(0.2)
(tag, channels, rate, bits), offset = fmt
if tag == 3 and bits == 32:
    kind, size, scale = "f", 4, 1.0
elif tag == 1 and bits == 16:
    kind, size, scale = "h", 2, 1 / 32768.0
else:
    sys.exit("unexpected recording format %r" % (fmt,))
window = rate * channels // 20  # 50 ms
loud, peak, pending = 0, 0.0, b""
with open(path, "rb") as f:
    f.seek(offset)
    while True:
        pending += f.read()
        whole = len(pending) // (window * size) * window * size
        for at in range(0, whole, window * size):
            part = array.array(kind, pending[at:at + window * size])
            peak = max(peak, max(abs(v) for v in part) * scale)
            loud += (sum(v * v for v in part) / window) ** 0.5 * scale > 0.01
        pending = pending[whole:]
        if peak > 0.05 and loud >= 10:
            print("peak %.3f, audible windows %d" % (peak, loud))
            sys.exit(0)
        if pid and not running() or time.monotonic() > deadline:
            sys.exit("silent: peak %.3f, audible windows %d" % (peak, loud))
        time.sleep(0.2)
PY

start_game
wait_for_log "OpenAL Audio Engaged!"
python3 "$WORK/audible.py" "$REC" "$GAME_PID" "$E2E_LIMIT" || fail "the recording is silent where the start-up sound plays"
game_alive || fail "the game stopped by itself"
kill -INT "$GAME_PID"
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "> Closing OpenAL Audio$" "$LOG" || fail "audio not closed"
if grep -Eq "Audio Device Error|Audio Context Issue|Error with Audio Buffers|Error Opening|Post Error|Buffer Error|Source->Buffer Error|stream :\(" "$LOG"; then
  fail "an audio error was logged"
fi
python3 "$WORK/audible.py" "$REC" 0 0 || fail "the closed recording lost the start-up sound"
echo "start-up sound recorded: ok"
