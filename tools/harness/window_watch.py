#!/usr/bin/env python3
"""window_watch.py — what the Test Game's window shows, read from its pixels.

    window_watch.py menu WINDOW [--pid PID] [--limit SECONDS]
        waits until the title menu is up (the loader has finished)
    window_watch.py frames WINDOW COUNT [--pid PID] [--limit SECONDS]
        waits until the window has shown COUNT new frames
    window_watch.py press WINDOW KEY [--pid PID] [--limit SECONDS]
        a key press the game cannot miss however slowly it runs: key-down,
        held until the game has drawn new frames, key-up, and again
    window_watch.py grab WINDOW OUT.ppm
        saves what the window shows (for looking at a failure)
    window_watch.py autorepeat on|off
        switches the display's key repeat, printing how it was before; a
        key held down (for as long as a slow game needs to see it) then stays
        one press, even for a window that opens while it is held

Exit status 0 when the awaited thing happened, 1 when the limit passed first,
3 when the game (PID) stopped first, 4 when the window went away first, 2 on
a usage error. Reads the window with
XGetImage through libX11, which every GLFW program already needs, so nothing
has to be installed for it. Every screen of the game moves a little with each
update (the title backdrop turns, the option backdrop scrolls, the benchmark
text scrolls, the pause screen's cog turns), so a frame that differs from the
last one proves that an update ran.
"""
import argparse
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF

# A key must be held for at least this long (an update samples the keys, and
# the game sees events only when its renderer pumps them) ...
MIN_HOLD_S = 0.12
# ... and until this many new frames have been drawn. The first changed frame
# may come from a render that pumped events just before the key went down, the
# second from the update before the pump that saw it; the third is drawn by an
# update that saw the key. One more covers a frame caught half drawn.
FRAMES_PER_EDGE = 4
POLL_S = 0.02


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class XKeyboardState(ctypes.Structure):
    _fields_ = [
        ("key_click_percent", ctypes.c_int),
        ("bell_percent", ctypes.c_int),
        ("bell_pitch", ctypes.c_uint),
        ("bell_duration", ctypes.c_uint),
        ("led_mask", ctypes.c_ulong),
        ("global_auto_repeat", ctypes.c_int),
        ("auto_repeats", ctypes.c_char * 32),
    ]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong),
        ("class", ctypes.c_int),
        ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int),
        ("colormaps", ctypes.c_ulong),
        ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


class Stopped(Exception):
    """The game stopped."""


class Gone(Exception):
    """The window was destroyed (the game replaced or closed it)."""


class TimedOut(Exception):
    pass


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Shot:
    """A grabbed frame: little-endian B, G, R, X words, stride bytes a row."""

    def __init__(self, w, h, stride, raw):
        self.w, self.h, self.stride, self.raw = w, h, stride, raw

    def rgb(self, x, y):
        at = y * self.stride + 4 * x
        return self.raw[at + 2], self.raw[at + 1], self.raw[at]


class Window:
    """One X window's pixels, as rows of (r, g, b) bytes."""

    def __init__(self, wid=0):
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        self.x = ctypes.CDLL(name)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                ctypes.POINTER(XWindowAttributes)]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # A window that goes away (F11 replaces it) is an error to report, not
        # a reason for Xlib to end the process.
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0

        self._handler = ERROR_HANDLER(on_error)
        self.x.XSetErrorHandler(self._handler)
        self.dpy = self.x.XOpenDisplay(None)
        if not self.dpy:
            raise SystemExit("window_watch: cannot open the display %r" % os.environ.get("DISPLAY"))
        self.wid = wid

    def autorepeat(self, on):
        """Switches the display's key repeat; returns whether it was on."""
        state = XKeyboardState()
        self.x.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.POINTER(XKeyboardState)]
        self.x.XGetKeyboardControl(self.dpy, ctypes.byref(state))
        self.x.XAutoRepeatOn.argtypes = self.x.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        (self.x.XAutoRepeatOn if on else self.x.XAutoRepeatOff)(self.dpy)
        self.x.XSync(self.dpy, 0)
        return state.global_auto_repeat != 0

    def grab(self):
        """A Shot, or None while the window cannot be read."""
        self.errors = 0
        attrs = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, self.wid, ctypes.byref(attrs)) or self.errors:
            raise Gone("the window went away")
        if attrs.map_state != 2 or attrs.width < 1 or attrs.height < 1:  # not viewable
            return None
        img = self.x.XGetImage(self.dpy, self.wid, 0, 0, attrs.width, attrs.height, ALL_PLANES, ZPIXMAP)
        self.x.XSync(self.dpy, 0)
        if not img or self.errors:
            return None
        im = img.contents
        try:
            if im.bits_per_pixel != 32 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
                raise SystemExit("window_watch: unexpected pixel format (%d bits)" % im.bits_per_pixel)
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            return Shot(im.width, im.height, im.bytes_per_line, raw)
        finally:
            self.x.XDestroyImage(img)


def title_menu_up(shot):
    """The title items are drawn: the green Start disc at the bottom centre
    (the loading screen and the difficulty list have no green there)."""
    # A landscape window is 800 virtual units wide, its height following the
    # window's shape; Start sits at (W / 2, H - 96), radius 64 (80 selected).
    scale = shot.w / 800.0
    cx, cy, r = shot.w // 2, int(shot.h - 96 * scale), int(40 * scale)
    green = total = 0
    for y in range(max(0, cy - r), min(shot.h, cy + r + 1), 4):
        for x in range(max(0, cx - r), min(shot.w, cx + r + 1), 4):
            red, grn, blu = shot.rgb(x, y)
            total += 1
            green += grn >= 140 and grn >= red + 60 and grn >= blu + 60
    return total > 0 and green >= 0.6 * total


def frame_key(shot):
    return hash((shot.w, shot.h, shot.raw))


class Watch:
    def __init__(self, args):
        self.win = Window(int(args.window, 0))
        self.pid = args.pid
        self.deadline = time.monotonic() + args.limit
        self.limit = args.limit

    def alive(self):
        if not self.pid:
            return True
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return False
        except PermissionError:
            return True
        # A zombie has stopped too.
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def until(self, test, what):
        while True:
            shot = self.win.grab()
            if shot is not None and test(shot):
                return
            if not self.alive():
                raise Stopped("the game stopped while waiting for %s" % what)
            if time.monotonic() > self.deadline:
                raise TimedOut("no %s within %d s" % (what, self.limit))
            time.sleep(POLL_S)

    def frames(self, count, min_s=0.0):
        """Waits for count frames unlike the one before them, and at least min_s."""
        start = time.monotonic()
        state = {"last": None, "seen": 0}

        def new_frame(shot):
            key = frame_key(shot)
            if state["last"] is not None and key != state["last"]:
                state["seen"] += 1
            state["last"] = key
            return state["seen"] >= count and time.monotonic() - start >= min_s

        self.until(new_frame, "%d new frames" % count)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("what", choices=["menu", "frames", "press", "grab", "autorepeat"])
    p.add_argument("window")
    p.add_argument("arg", nargs="?")
    p.add_argument("--pid", type=int, default=0)
    p.add_argument("--limit", type=float, default=600)
    args = p.parse_args()
    if args.what == "autorepeat":
        if args.window not in ("on", "off"):
            p.error("autorepeat takes on or off")
        print("on" if Window().autorepeat(args.window == "on") else "off")
        return 0
    watch = Watch(args)
    try:
        if args.what == "menu":
            watch.until(title_menu_up, "title menu")
        elif args.what == "frames":
            watch.frames(int(args.arg or "1"))
        elif args.what == "press":
            if not args.arg:
                p.error("press needs a key name")
            subprocess.run(["xdotool", "keydown", args.arg], check=True)
            try:
                watch.frames(FRAMES_PER_EDGE, MIN_HOLD_S)
            finally:
                subprocess.run(["xdotool", "keyup", args.arg], check=True)
            # The release must be seen too before the same key can count again.
            watch.frames(FRAMES_PER_EDGE, MIN_HOLD_S)
        else:
            shot = watch.win.grab()
            if shot is None or not args.arg:
                return 1
            save_ppm(shot, args.arg)
    except Stopped as e:
        print("window_watch: %s" % e, file=sys.stderr)
        return 3
    except Gone as e:
        print("window_watch: %s" % e, file=sys.stderr)
        return 4
    except TimedOut as e:
        print("window_watch: %s" % e, file=sys.stderr)
        return 1
    return 0


def save_ppm(shot, path):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (shot.w, shot.h))
        for y in range(shot.h):
            row = shot.raw[y * shot.stride:y * shot.stride + 4 * shot.w]
            line = bytearray(3 * shot.w)
            line[0::3], line[1::3], line[2::3] = row[2::4], row[1::4], row[0::4]
            f.write(line)


if __name__ == "__main__":
    sys.exit(main())
