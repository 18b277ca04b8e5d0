#!/usr/bin/env bash
# F10 saves what the game shows: once the title menu is up, the key writes
# Screenshot_550_<date>.png in the home folder, an opaque 800 x 600 RGBA
# picture with the menu on it (not a blank frame).
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_loaded
press F10
wait_for_log "Saving Image - 800x600  ~ .*/Screenshot_550_.*\.png$"
grep -q "The image save didn't work" "$LOG" && fail "the save failed"
wait_screenshots 1
shot="$WORK/${SHOTS[0]}"
press_to_quit F4
wait_exit

python3 - "$shot" <<'PY' || fail "the screenshot is not the frame"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
at, idat, head = 8, b"", None
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + size]
    if kind == b"IHDR":
        head = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    at += 12 + size
w, h, depth, ctype = head[:4]
assert (w, h, depth, ctype) == (800, 600, 8, 6), head
raw, stride, prev, rows = zlib.decompress(idat), w * 4, bytearray(w * 4), []
for y in range(h):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
assert all(r[3::4] == b"\xff" * w for r in rows), "not opaque"
colours = {r[i:i + 3] for r in rows[::8] for i in range(0, stride, 32)}
assert len(colours) >= 8, "only %d colours: a blank frame" % len(colours)
PY
echo "F10 screenshot: ok"
