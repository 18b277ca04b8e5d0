#!/usr/bin/env bash
# Starts the game with OpenAL Soft's wave writer as its output and stops it
# with SIGINT: the recording must carry the start-up sound (95), and the log
# must show the device opening and closing with no audio error.
source "$(dirname "$0")/lib/common.bash"
prepare_home
REC="$WORK/recording.wav"
printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$REC" >"$WORK/alsoft.conf"
export ALSOFT_CONF="$WORK/alsoft.conf"
export ALSOFT_DRIVERS=wave # the variable outranks the file's driver list
start_game
wait_for_log "OpenAL Audio Engaged!"
wait_for_log "Load SFX   : 98"
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped by itself"
kill -INT "$GAME_PID"
wait_exit 20
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "> Closing OpenAL Audio$" "$LOG" || fail "audio not closed"
if grep -Eq "Audio Device Error|Audio Context Issue|Error with Audio Buffers|Error Opening|Post Error|Buffer Error|Source->Buffer Error|stream :\(" "$LOG"; then
  fail "an audio error was logged"
fi
[ -s "$REC" ] || fail "no recording"

# Sound 95 lasts 1.15 s and plays about a tenth of a second into the run: the
# first four seconds must hold at least half a second of clearly audible sound.
python3 - "$REC" <<'PY' || fail "the recording is silent where the start-up sound plays"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV"
at, fmt, samples = 12, None, None
while at + 8 <= len(data):
    cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
    if cid == b"fmt ":
        tag, channels, rate = struct.unpack("<HHI", data[at + 8:at + 16])
        bits = struct.unpack("<H", data[at + 22:at + 24])[0]
        if tag == 0xFFFE:
            tag = struct.unpack("<H", data[at + 32:at + 34])[0]
        fmt = (tag, channels, rate, bits)
    elif cid == b"data":
        samples = data[at + 8:]  # the size field is final only after a clean close
        break
    at += 8 + size
tag, channels, rate, bits = fmt
if tag == 3 and bits == 32:
    n = len(samples) // 4
    values = struct.unpack("<%df" % n, samples[:n * 4])
elif tag == 1 and bits == 16:
    n = len(samples) // 2
    values = [v / 32768.0 for v in struct.unpack("<%dh" % n, samples[:n * 2])]
else:
    sys.exit("unexpected recording format %r" % (fmt,))
window = rate * channels // 20  # 50 ms
loud = 0
for start in range(0, min(len(values), 4 * rate * channels), window):
    part = values[start:start + window]
    rms = (sum(v * v for v in part) / max(1, len(part))) ** 0.5
    loud += rms > 0.01
peak = max(abs(v) for v in values[:4 * rate * channels])
print("peak %.3f, audible windows %d" % (peak, loud))
sys.exit(0 if peak > 0.05 and loud >= 10 else 1)
PY
echo "start-up sound recorded: ok"
