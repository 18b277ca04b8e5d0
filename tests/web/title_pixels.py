#!/usr/bin/env python3
"""The title menu in the browser against the desktop's, where they agree.

    title_pixels.py BROWSER.png DESKTOP.png

BROWSER.png is the page's canvas (800 x 600, tests/web/game.mjs), DESKTOP.png
the desktop's title menu at half size (docs/screens/title.png, 400 x 300).
The backdrop turns and the stars twinkle, so pixels are not compared one by
one: the mean colour of each of the screen's parts that hold still (the logo,
its plate, the four title items, a patch of sky) must agree within a few
levels of 255 in each channel.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "harness"))
import pngio  # noqa: E402

# Parts in the 800 x 600 virtual screen: (name, x0, y0, x1, y1).
PARTS = [("logo", 150, 100, 650, 220), ("plate", 300, 225, 500, 300), ("start", 440, 440, 560, 560),
         ("options", 720, 470, 780, 530), ("credits", 130, 470, 190, 530), ("quit", 320, 470, 380, 530),
         ("sky", 0, 300, 100, 440)]
TOLERANCE = 6


def mean(png, px, box):
    x0, y0, x1, y1 = (v * png.width // 800 for v in box)
    total = [0, 0, 0]
    for y in range(y0, y1):
        for x in range(x0, x1):
            i = (y * png.width + x) * 4
            for c in range(3):
                total[c] += px[i + c]
    n = (x1 - x0) * (y1 - y0)
    return [t / n for t in total]


def main():
    browser, desktop = (pngio.read_png(p) for p in sys.argv[1:3])
    if (browser.width, browser.height) != (800, 600) or desktop.width * 3 != desktop.height * 4:
        print("title_pixels: the canvas is %dx%d (800x600 wanted), the desktop's %dx%d"
              % (browser.width, browser.height, desktop.width, desktop.height))
        return 1
    bp, dp = browser.rgba(), desktop.rgba()
    bad = 0
    for name, *box in PARTS:
        b = mean(browser, bp, box)
        d = mean(desktop, dp, box)
        worst = max(abs(x - y) for x, y in zip(b, d))
        print("%-8s browser %s desktop %s  %s" % (name, " ".join("%5.1f" % v for v in b),
                                                  " ".join("%5.1f" % v for v in d),
                                                  "ok" if worst <= TOLERANCE else "DIFFERS by %.1f" % worst))
        bad += worst > TOLERANCE
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
