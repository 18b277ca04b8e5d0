"""pngio.py — the few PNG files the scripts read and write, standard library only.

read_png(path) decodes an 8-bit, non-interlaced PNG (grey, grey with alpha,
RGB or RGBA: what the game's screenshots, its font sheet and the benchmark
chart are) and checks every chunk's CRC; write_png(path, w, h, rgb[, alpha])
writes an 8-bit RGB (or RGBA) picture. The end-to-end tests, the benchmark
report, the fuzz corpus maker and the packaging tool share them instead of
each keeping a decoder.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # samples per pixel by colour type


def chunk(kind, data):
    """One chunk: length, kind, data and the CRC of kind and data."""
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rgb, alpha=False):
    """Writes 8-bit RGB pixels (3 bytes each, rows top down), or RGBA pixels
    (4 bytes each) with alpha set, unfiltered."""
    n = 4 if alpha else 3
    rows = b"".join(b"\0" + bytes(rgb[y * width * n:(y + 1) * width * n]) for y in range(height))
    with open(path, "wb") as f:
        f.write(SIGNATURE)
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


class Png:
    """A decoded picture: width, height, depth, colour_type, channels, the
    chunk kinds in file order, each row's filter type and the unfiltered rows
    (channels bytes a pixel)."""

    def __init__(self, width, height, depth, colour_type, kinds, filters, rows):
        self.width, self.height, self.depth, self.colour_type = width, height, depth, colour_type
        self.channels = CHANNELS[colour_type]
        self.kinds, self.filters, self.rows = kinds, filters, rows

    def pixel(self, x, y):
        at = x * self.channels
        return self.rows[y][at:at + self.channels]

    def rgba(self):
        """All pixels as RGBA bytes, grey spread to RGB, missing alpha opaque."""
        if self.channels == 4:
            return bytearray(b"".join(self.rows))
        out = bytearray()
        for row in self.rows:
            for x in range(self.width):
                p = row[x * self.channels:(x + 1) * self.channels]
                rgb = p[:3] if self.channels >= 3 else p[:1] * 3
                alpha = p[-1:] if self.channels in (2, 4) else b"\xff"
                out += rgb + alpha
        return out


def _unfilter(kind, line, prev, bpp):
    if kind == 1:
        for i in range(bpp, len(line)):
            line[i] = (line[i] + line[i - bpp]) & 255
    elif kind == 2:
        for i in range(len(line)):
            line[i] = (line[i] + prev[i]) & 255
    elif kind == 3:
        for i in range(len(line)):
            left = line[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
    elif kind == 4:
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    elif kind != 0:
        raise ValueError("unknown row filter %d" % kind)


def read_png(path):
    """Decodes the file; ValueError (or zlib.error) for anything it cannot read."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise ValueError("%s is not a PNG file" % path)
    pos, idat, header, kinds = 8, b"", None, []
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        crc = data[pos + 8 + n:pos + 12 + n]
        if len(body) != n or len(crc) != 4 or struct.unpack(">I", crc)[0] != zlib.crc32(kind + body):
            raise ValueError("%s: chunk %r is cut short or fails its CRC" % (path, kind))
        kinds.append(kind)
        pos += 12 + n
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if not header:
        raise ValueError("%s has no header" % path)
    w, h, depth, ctype, _, _, interlace = header
    if depth != 8 or ctype not in CHANNELS or interlace:
        raise ValueError("%s: only 8-bit non-interlaced pictures are read" % path)
    bpp = CHANNELS[ctype]
    stride = w * bpp
    raw = zlib.decompress(idat)
    if len(raw) != h * (stride + 1):
        raise ValueError("%s: %d bytes of pixel data, not %d" % (path, len(raw), h * (stride + 1)))
    filters, rows, prev = [], [], bytearray(stride)
    for y in range(h):
        at = y * (stride + 1)
        line = bytearray(raw[at + 1:at + 1 + stride])
        filters.append(raw[at])
        _unfilter(raw[at], line, prev, bpp)
        rows.append(bytes(line))
        prev = line
    return Png(w, h, depth, ctype, kinds, filters, rows)
