"""title_logo.py — the title menu's logo for a new game: the Test Game's logo
(games/test_game/data/logo.png) with its "Test Game" lettering replaced by the
new game's title, drawn with the framework's bitmap font (data/entplain.png,
10 x 10 cells of 32 pixels, codes 32..126) enlarged, filled with a warm
gradient and outlined; the "TavikFrame" plate below stays. Star Sweeper's logo
is made so (tools/data/remake), and so is every new game's (./tavik new).

usage: title_logo.py TITLE OUT [--logo PNG] [--font PNG]"""
import os
import re
import sys

# The PNG reader the scripts share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "harness"))
from pngio import read_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SIZE = 1024
CELL = 32
# The old lettering: every row above the plate, and beside the plate below that.
PLATE_TOP, PLATE_X0, PLATE_X1 = 549, 205, 818
# Where the new title goes: centred in this box.
BOX_X0, BOX_X1, BOX_Y0, BOX_Y1 = 62, 962, 372, 540
MAX_SCALE = 5
OUTLINE = 5
INK_LEFT = 2  # the font sheet's first ink column in a cell (tools/data/README.md)
TOP, BOTTOM, EDGE = (255, 226, 92), (255, 120, 28), (42, 15, 64)


def font_widths(root):
    with open(os.path.join(root, "src", "core", "font_widths.inc")) as f:
        text = re.sub(r"//.*", "", f.read())
    return [int(n) for n in re.findall(r"\d+", text)]


def make_logo(root, title, out, logo=None, font=None):
    """Writes OUT: LOGO (default: the Test Game's) lettered with TITLE in FONT
    (default: the framework's font sheet)."""
    logo = bytearray(read_png(logo or os.path.join(root, "games", "test_game", "data", "logo.png")).rgba())
    font = read_png(font or os.path.join(root, "data", "entplain.png"))
    fa = font.rgba()
    fw = font.width
    widths = font_widths(root)
    for y in range(SIZE):
        for x in range(SIZE):
            if y < PLATE_TOP or x < PLATE_X0 or x > PLATE_X1:
                logo[(y * SIZE + x) * 4 + 3] = 0

    advances = [widths[ord(c) - 32] - 1 for c in title]
    scale = max(1, min(MAX_SCALE, (BOX_X1 - BOX_X0 - 2 * OUTLINE) // max(1, sum(advances) + CELL)))
    # The glyphs' coverage, enlarged, on a mask the size of the box.
    bw, bh = BOX_X1 - BOX_X0, BOX_Y1 - BOX_Y0
    mask = bytearray(bw * bh)
    x = (bw - sum(advances) * scale) / 2
    y0 = (bh - CELL * scale) // 2
    for c, adv in zip(title, advances):
        cell = ord(c) - 32
        gx, gy = (cell % 10) * CELL, (cell // 10) * CELL
        # Each glyph's ink starts at column INK_LEFT of its cell: set the ink at
        # the pen, so the letters are evenly spaced however wide each is (the
        # engine centres the cell instead, which at this size shows as gaps).
        left = int(x - INK_LEFT * scale)
        for py in range(CELL * scale):
            for px in range(CELL * scale):
                a = fa[((gy + py // scale) * fw + gx + px // scale) * 4 + 3]
                mx, my = left + px, y0 + py
                if a and 0 <= mx < bw and 0 <= my < bh:
                    mask[my * bw + mx] = max(mask[my * bw + mx], a)
        x += adv * scale
    # A glyph need not sit in the middle of its cell: centre what was drawn.
    cols = [mx for mx in range(bw) if any(mask[my * bw + mx] for my in range(bh))]
    if cols:
        shift = (bw - 1 - cols[-1] - cols[0]) // 2
        moved = bytearray(bw * bh)
        for my in range(bh):
            for mx in range(max(0, -shift), min(bw, bw - shift)):
                moved[my * bw + mx + shift] = mask[my * bw + mx]
        mask = moved
    # Outline: the coverage grown by OUTLINE pixels (rows, then columns).
    grown = bytearray(mask)
    for along_rows in (True, False):
        src = bytes(grown)
        step, limit = (1, bw) if along_rows else (bw, bh)
        for my in range(bh):
            for mx in range(bw):
                pos = mx if along_rows else my
                v = 0
                for d in range(max(-OUTLINE, -pos), min(OUTLINE, limit - 1 - pos) + 1):
                    v = max(v, src[my * bw + mx + d * step])
                grown[my * bw + mx] = v
    for my in range(bh):
        t = min(1.0, max(0.0, (my - y0) / float(CELL * scale)))
        fill = [round(TOP[i] + (BOTTOM[i] - TOP[i]) * t) for i in range(3)]
        for mx in range(bw):
            g = grown[my * bw + mx]
            if not g:
                continue
            a = mask[my * bw + mx] / 255.0
            o = ((BOX_Y0 + my) * SIZE + BOX_X0 + mx) * 4
            logo[o:o + 4] = bytes([round(EDGE[i] * (1 - a) + fill[i] * a) for i in range(3)] + [g])
    write_png_rgba(out, logo)


def write_png_rgba(path, rgba):
    import struct
    import zlib
    rows = b"".join(b"\0" + bytes(rgba[y * SIZE * 4:(y + 1) * SIZE * 4]) for y in range(SIZE))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    import argparse
    parser = argparse.ArgumentParser(description="The title menu's logo with TITLE lettered on it.")
    parser.add_argument("title")
    parser.add_argument("out")
    parser.add_argument("--logo", help="the logo to letter (default: the Test Game's)")
    parser.add_argument("--font", help="the font sheet (default: the framework's entplain.png)")
    args = parser.parse_args(argv[1:])
    make_logo(ROOT, args.title, args.out, args.logo, args.font)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
