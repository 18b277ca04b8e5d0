#!/usr/bin/env python3
"""doc_screens.py — pictures of the game's window for the API reference.

    doc_screens.py grab WINDOW OUT.png [--width W]
        saves what the window shows now, scaled down to W pixels wide (400)
    doc_screens.py loading TITLE OUT.png [--width W] [--limit S]
        started before the game: finds its window by its title as soon as it
        shows, watches the start-up loader and, once the title menu is up,
        saves the last loading-screen frame it saw (the logo assembled,
        "Loading..." fading in); fails when it saw none
    doc_screens.py press-grab WINDOW KEY OUT.png [--width W] [--pid PID] [--limit S]
        a key press as window_watch.py's, saving the frame drawn by the first
        update that saw the key, for a screen that lasts only so long
    doc_screens.py check OUT_DIR NAME...
        each OUT_DIR/NAME.png is a picture with something on it and differs
        from the one named before it

Reads the window through tools/harness/window_watch.py (XGetImage, nothing to
install) and writes through tools/harness/pngio.py; the filtered PNG keeps the
committed pictures small. Exit status 0 on success, 1 on failure, 3 when the
game stopped first, 4 when its window went away.
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import SIGNATURE, chunk, read_png  # noqa: E402
from window_watch import FRAMES_PER_EDGE, MIN_HOLD_S, Gone, Window, frame_key, title_menu_up  # noqa: E402

POLL_S = 0.01
# The loading screen clears to dark violet; its top middle lies outside both
# fans, so there the clear colour shows as it is. The title menu covers it.
LOADING_CLEAR = (40, 0, 80)
# A picture with fewer colours than this is a blank frame, not a screen.
MIN_COLOURS = 8


def scaled_rgb(shot, width):
    """The shot as RGB bytes, scaled to width by averaging whole source boxes."""
    width = min(width, shot.w)
    height = max(1, round(shot.h * width / shot.w))
    out = bytearray(3 * width * height)
    xs = [(x * shot.w // width, max(x * shot.w // width + 1, (x + 1) * shot.w // width))
          for x in range(width)]
    for y in range(height):
        y0 = y * shot.h // height
        y1 = max(y0 + 1, (y + 1) * shot.h // height)
        rows = [shot.raw[r * shot.stride:r * shot.stride + 4 * shot.w] for r in range(y0, y1)]
        o = 3 * width * y
        for x, (x0, x1) in enumerate(xs):
            n = (x1 - x0) * len(rows)
            b = g = r = 0
            for row in rows:
                px = row[4 * x0:4 * x1]
                b += sum(px[0::4])
                g += sum(px[1::4])
                r += sum(px[2::4])
            out[o:o + 3] = bytes((r // n, g // n, b // n))
            o += 3
    return width, height, out


def write_png(path, width, height, rgb):
    """8-bit RGB with the Paeth filter on every row: screens are mostly smooth."""
    stride = 3 * width
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        line = rgb[y * stride:(y + 1) * stride]
        raw.append(4)
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            raw.append((line[i] - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255)
        prev = line
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(SIGNATURE)
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))
    os.replace(tmp, path)


def save(shot, path, width):
    w, h, rgb = scaled_rgb(shot, width)
    write_png(path, w, h, rgb)


def alive(pid):
    if not pid:
        return True
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def is_loading(shot):
    r, g, b = shot.rgb(shot.w // 2, 2)
    return all(abs(v - want) <= 2 for v, want in zip((r, g, b), LOADING_CLEAR))


def find_window(title):
    """The id of the one visible window with that title, or 0."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
    return int(found[0]) if len(found) == 1 else 0


def watch_loading(args):
    # The loader lasts 120 updates, two seconds: watching starts before the
    # game does, so that no start-up delay can hide it.
    win = Window(0)
    deadline = time.monotonic() + args.limit
    last = None
    while True:
        shot = None
        if not win.wid:
            win.wid = find_window(args.target)
        if win.wid:
            try:
                shot = win.grab()
            except Gone:
                win.wid = 0  # the first small window made way for the game's
        # The first window is small; the loader draws in the game's own.
        if shot is not None and shot.w >= 400:
            if title_menu_up(shot):
                break
            if is_loading(shot):
                last = shot
        if time.monotonic() > deadline:
            print("doc_screens: no title menu within %d s" % args.limit, file=sys.stderr)
            return 1
        time.sleep(POLL_S)
    if last is None:
        print("doc_screens: the loading screen was over before it could be seen", file=sys.stderr)
        return 1
    save(last, args.out, args.width)
    return 0


class Stopped(Exception):
    pass


def new_frames(win, count, args, min_s=0.0):
    """Waits for count frames unlike the one before them; returns the last."""
    start = time.monotonic()
    deadline = start + args.limit
    last, seen, shot = None, 0, None
    while True:
        grabbed = win.grab()
        if grabbed is not None:
            key = frame_key(grabbed)
            if last is not None and key != last:
                seen += 1
                shot = grabbed
            last = key
            if seen >= count and time.monotonic() - start >= min_s:
                return shot
        if not alive(args.pid):
            raise Stopped("the game stopped")
        if time.monotonic() > deadline:
            raise Stopped("no %d new frames within %d s" % (count, args.limit))
        time.sleep(POLL_S)


def press_grab(args):
    win = Window(int(args.target, 0))
    key, out = args.out
    subprocess.run(["xdotool", "keydown", key], check=True)
    try:
        shot = new_frames(win, FRAMES_PER_EDGE, args, MIN_HOLD_S)
    finally:
        subprocess.run(["xdotool", "keyup", key], check=True)
    save(shot, out, args.width)
    new_frames(win, FRAMES_PER_EDGE, args, MIN_HOLD_S)
    return 0


def check(out_dir, names):
    """Every picture has something on it and differs from the one before."""
    problems, before = [], None
    for name in names:
        path = os.path.join(out_dir, name + ".png")
        try:
            png = read_png(path)
        except (OSError, ValueError, zlib.error) as e:
            problems.append("%s: %s" % (name, e))
            before = None
            continue
        colours = {r[i:i + png.channels] for r in png.rows[::4]
                   for i in range(0, len(r), 4 * png.channels)}
        if len(colours) < MIN_COLOURS:
            problems.append("%s: only %d colours, a blank frame" % (name, len(colours)))
        if before is not None and png.rows == before[1]:
            problems.append("%s: the same picture as %s" % (name, before[0]))
        before = (name, png.rows)
    for p in problems:
        print("doc_screens: %s" % p, file=sys.stderr)
    return 1 if problems else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("what", choices=["grab", "loading", "press-grab", "check"])
    p.add_argument("target", help="the window; its title for loading; OUT_DIR for check")
    p.add_argument("out", nargs="*")
    p.add_argument("--width", type=int, default=400)
    p.add_argument("--pid", type=int, default=0)
    p.add_argument("--limit", type=float, default=600)
    args = p.parse_args()
    if args.what == "check":
        return check(args.target, args.out)
    if args.what == "press-grab":
        if len(args.out) != 2:
            p.error("press-grab takes a key and an output file")
        try:
            return press_grab(args)
        except Stopped as e:
            print("doc_screens: %s" % e, file=sys.stderr)
            return 1 if alive(args.pid) else 3
        except Gone as e:
            print("doc_screens: %s" % e, file=sys.stderr)
            return 4
    if len(args.out) != 1:
        p.error("%s takes one output file" % args.what)
    args.out = args.out[0]
    try:
        if args.what == "loading":
            return watch_loading(args)
        shot = Window(int(args.target, 0)).grab()
        if shot is None:
            print("doc_screens: the window cannot be read", file=sys.stderr)
            return 1
        save(shot, args.out, args.width)
        return 0
    except Gone as e:
        print("doc_screens: %s" % e, file=sys.stderr)
        return 4


if __name__ == "__main__":
    sys.exit(main())
