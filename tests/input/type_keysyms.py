#!/usr/bin/env python3
"""type_keysyms.py — types keysyms the keyboard map may lack, through XTest.

    type_keysyms.py LOG EXPECTED KEYSYM... [--pid PID] [--limit SECONDS]

Sends a press and a release of each keysym in turn (dead keys included), then
waits until the input probe's "probe text" lines in LOG, joined, end with
EXPECTED, and exits 0; 1 when the limit passes first, 3 when the game (PID)
stops first.

A keysym the map lacks is put on a spare key code first, as xdotool does;
but xdotool takes it off again at once, and a client reads the changed map
only when it looks the key up, which a game polling every 16 ms (more on a
busy machine) does too late: the key then reads as nothing. Here the spare
keys keep their keysyms until the probe has said what it read, and are
cleared afterwards whatever happens. Uses libX11 and libXtst, which xdotool
already needs.
"""
import argparse
import ctypes
import ctypes.util
import os
import sys
import time

POLL_S = 0.05


def joined_text(log):
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return ""
    mark = "> probe text "
    return "".join(l.split(mark, 1)[1] for l in lines if mark in l)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("log")
    ap.add_argument("expected")
    ap.add_argument("keysyms", nargs="+")
    ap.add_argument("--pid", type=int)
    ap.add_argument("--limit", type=float, default=600)
    a = ap.parse_args()

    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    xt = ctypes.CDLL(ctypes.util.find_library("Xtst"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("type_keysyms: cannot open the display")
    d = ctypes.c_void_p(d)

    lo, hi = ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(d, ctypes.byref(lo), ctypes.byref(hi))
    per = ctypes.c_int()
    count = hi.value - lo.value + 1
    table = x.XGetKeyboardMapping(d, lo.value, count, ctypes.byref(per))
    # Spare key codes: none of their levels holds a keysym. The lowest is
    # left for xdotool's own use.
    spare = [lo.value + i for i in range(count)
             if all(table[i * per.value + j] == 0 for j in range(per.value))][1:]
    x.XFree(table)

    codes, bound = [], {}
    for name in a.keysyms:
        sym = x.XStringToKeysym(name.encode())
        if not sym:
            sys.exit("type_keysyms: no keysym '%s'" % name)
        code = x.XKeysymToKeycode(d, sym)
        if not code:
            if sym not in bound:
                if not spare:
                    sys.exit("type_keysyms: no spare key code left")
                bound[sym] = spare.pop(0)
            code = bound[sym]
        codes.append((code, sym))

    one = ctypes.c_ulong * 1
    try:
        for sym, code in bound.items():
            x.XChangeKeyboardMapping(d, code, 1, one(sym), 1)
        x.XSync(d, 0)
        for code, _ in codes:
            xt.XTestFakeKeyEvent(d, code, 1, 0)
            xt.XTestFakeKeyEvent(d, code, 0, 0)
        x.XSync(d, 0)
        start = time.monotonic()
        while not joined_text(a.log).endswith(a.expected):
            if a.pid:
                try:
                    os.kill(a.pid, 0)
                except ProcessLookupError:
                    return 3
            if time.monotonic() - start > a.limit:
                print("type_keysyms: the probe read %r, not %r at the end"
                      % (joined_text(a.log), a.expected), file=sys.stderr)
                return 1
            time.sleep(POLL_S)
        return 0
    finally:
        for code in bound.values():
            x.XChangeKeyboardMapping(d, code, 1, one(0), 1)
        x.XSync(d, 0)
        x.XCloseDisplay(d)


if __name__ == "__main__":
    sys.exit(main())
