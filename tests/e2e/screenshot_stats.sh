#!/usr/bin/env bash
# F10 writes a screenshot named by the date into the home folder; F1 shows the
# statistics line, which changes the bottom-left band of the next shot.
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_loaded
press F10
wait_for_log "Saving Image - 800x600"
wait_screenshots 1
first="${SHOTS[0]}"
[[ "$first" =~ ^Screenshot_550_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
  fail "screenshot '$first' is not named by the date"
# The next shot gets another name once the clock has passed the first one's second.
until [ "Screenshot_550_$(date +%Y-%m-%d_%H-%M-%S).png" \> "$first" ]; do sleep 0.1; done
press F1
press F10
wait_screenshots 2
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
shots=("${SHOTS[@]}")
python3 - "$WORK/${shots[0]}" "$WORK/${shots[-1]}" <<'PY' || fail "statistics line not visible"
import sys, zlib, struct
def rows(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, w, h, bpp = 8, b'', 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h = struct.unpack('>II', body[:8])
            bpp = {2: 3, 6: 4}[body[9]]  # the encoder may drop an all-opaque alpha
        if kind == b'IDAT': idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    out, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(line[0::bpp])  # the red channel is enough here
        prev = line
    return w, h, out
w1, h1, a = rows(sys.argv[1])
w2, h2, b = rows(sys.argv[2])
assert (w1, h1) == (800, 600) == (w2, h2)
# The line sits 8 units above the bottom edge, from x = 8.
diff = sum(1 for y in range(570, 600) for x in range(8, 400) if abs(a[y][x] - b[y][x]) > 40)
sys.exit(0 if diff > 50 else 1)
PY
echo "F10 screenshot and F1 statistics line: ok"
