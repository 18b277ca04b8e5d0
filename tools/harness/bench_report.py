#!/usr/bin/env python3
"""bench_report.py — the Test Game's benchmark log as a table and a bar chart.

usage: bench_report.py LOG [--png OUT] [--font SHEET]

Reads the "Test N - Took M" lines of debuglog.txt, prints one row per phase
(test number, caption or "-" for an unloaded phase, milliseconds, slowdown
against the median unloaded phase) and a summary per caption, and, with
--png, draws the phase times as a bar chart labelled with the game's own font
sheet. Standard library only, so a tester needs nothing beyond python3.
"""

import argparse
import os
import re
import statistics
import sys
import zlib

import game_tables
from pngio import read_png, write_png

# The game's phase table (games/test_game/benchmark_phases.def), in its order.
PHASES = game_tables.bench_phases()
CAPTION_ORDER = [p.caption for p in PHASES]


def caption_of(test):
    """The caption that phase `test` showed, or None for an unloaded phase."""
    return game_tables.caption_of(test, PHASES)


LINE = re.compile(r"^Test (-?\d+) - Took (-?\d+)\s*$")


def read_log(path):
    """(test, ms) pairs in file order, and the number of lines that were not phase lines."""
    phases, other = [], 0
    with open(path, "r", encoding="latin-1") as f:
        for line in f:
            m = LINE.match(line.strip())
            if m:
                phases.append((int(m.group(1)), int(m.group(2))))
            elif line.strip():
                other += 1
    return phases, other


def unloaded_median(phases):
    times = [ms for test, ms in phases if caption_of(test) is None]
    return statistics.median(times) if times else None


def slowdown(ms, median):
    return "x%.2f" % (ms / median) if median else "-"


def format_table(phases, median):
    rows = [" test  phase                          ms  slowdown"]
    for test, ms in phases:
        rows.append("%5d  %-26s %6d  %8s" % (test, caption_of(test) or "-", ms, slowdown(ms, median)))
    unloaded = [ms for test, ms in phases if caption_of(test) is None]
    if median:
        rows.append("")
        rows.append("unloaded median: %g ms over %d phases (range %d..%d)"
                    % (median, len(unloaded), min(unloaded), max(unloaded)))
    groups = [(c, [ms for test, ms in phases if caption_of(test) == c]) for c in CAPTION_ORDER]
    groups = [(c, t) for c, t in groups if t]
    if groups:
        rows.append("")
        rows.append(" phase                      phases  mean ms  worst ms  slowdown (mean)")
        for c, t in groups:
            mean = sum(t) / len(t)
            rows.append(" %-26s %6d  %7.0f  %8d  %8s" % (c, len(t), mean, max(t), slowdown(mean, median)))
    return "\n".join(rows)


# ------------------------------------------------------------------ text from the game's font sheet
# The framework's width table for codes 32..126 (src/core/font_widths.inc);
# a glyph advances by its entry - 1.
FONTW = game_tables.font_widths()
CELL = 32
INK_LEFT = 2  # a glyph's ink starts two pixels into its cell


class Font:
    def __init__(self, path):
        png = read_png(path)
        self.w, self.h, self.px = png.width, png.height, png.rgba()

    @staticmethod
    def advance(ch):
        k = ord(ch) - 32
        return FONTW[k] - 1 if 0 <= k < len(FONTW) else 0

    def width(self, text):
        return sum(self.advance(c) for c in text)


class Canvas:
    def __init__(self, width, height, colour):
        self.w, self.h = width, height
        self.px = bytearray(bytes(colour) * (width * height))

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        y0, y1 = max(0, int(y0)), min(self.h, int(y1))
        if x0 >= x1:
            return
        row = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            i = (y * self.w + x0) * 3
            self.px[i:i + len(row)] = row

    def dashed_hline(self, x0, x1, y, colour, dash=10, gap=6, thickness=2):
        x = x0
        while x < x1:
            self.rect(x, y, min(x + dash, x1), y + thickness, colour)
            x += dash + gap

    def text(self, font, x, y, text, tint=(255, 255, 255)):
        """Draws text with its ink starting at x and its cell top at y; returns the width."""
        pen = int(x) - INK_LEFT
        for ch in text:
            k = ord(ch) - 32
            if 0 < k < len(FONTW):
                self._glyph(font, k, pen, int(y), tint)
            pen += font.advance(ch)
        return font.width(text)

    def _glyph(self, font, k, left, top, tint):
        cx, cy = (k % 10) * CELL, (k // 10) * CELL
        for gy in range(CELL):
            y = top + gy
            if not 0 <= y < self.h:
                continue
            src = ((cy + gy) * font.w + cx) * 4
            for gx in range(CELL):
                x = left + gx
                a = font.px[src + gx * 4 + 3]
                if a == 0 or not 0 <= x < self.w:
                    continue
                d = (y * self.w + x) * 3
                for c in range(3):
                    s = font.px[src + gx * 4 + c] * tint[c] // 255
                    self.px[d + c] = (s * a + self.px[d + c] * (255 - a)) // 255


# ------------------------------------------------------------------ the chart
BACKGROUND = (14, 14, 40)
PLOT = (24, 24, 64)
GRID = (48, 48, 96)
AXIS = (170, 170, 200)
UNLOADED = (120, 140, 180)
MEDIAN = (250, 220, 80)
# The captioned phases' bars, in the order of the phase table.
PHASE_COLOURS = [(245, 150, 40), (80, 200, 120), (210, 90, 230), (235, 70, 70)]
CAPTION_COLOURS = {c: PHASE_COLOURS[i % len(PHASE_COLOURS)] for i, c in enumerate(CAPTION_ORDER)}


def nice_step(top, ticks=6):
    step = 1
    while True:
        for f in (1, 2, 2.5, 5):
            if top / (step * f) <= ticks:
                return int(step * f)
        step *= 10


def draw_chart(phases, median, font, path):
    W, H = 1200, 680
    left, right, top, bottom = 100, 30, 140, 90
    pw, ph = W - left - right, H - top - bottom
    cv = Canvas(W, H, BACKGROUND)

    cv.text(font, left, 12, "Test Game benchmark: milliseconds per phase (60 updates each)")
    # Legend: unloaded, the captions that occur in this log, the median line;
    # it wraps onto a second row rather than run off the picture.
    present = [c for c in CAPTION_ORDER if any(caption_of(t) == c for t, _ in phases)]
    items = [("unloaded", UNLOADED)] + [(c, CAPTION_COLOURS[c]) for c in present]
    if median:
        items.append(("unloaded median %g ms" % median, None))
    x, y = left, 48
    for label, colour in items:
        width = 26 + font.width(label)
        if x > left and x + width > W - right:
            x, y = left, y + 30
        if colour:
            cv.rect(x, y + 8, x + 18, y + 26, colour)
        else:
            cv.dashed_hline(x, x + 20, y + 16, MEDIAN, dash=6, gap=3)
        cv.text(font, x + 26, y, label, MEDIAN if colour is None else (255, 255, 255))
        x += width + 28

    # One phase far slower than the rest would flatten every other bar: cut
    # the axis at four times the unloaded median and mark the bars that pass it.
    longest = max(ms for _, ms in phases)
    cut = 4 * median if median else None
    if cut and longest > cut:
        longest = cut
    ymax = max(longest, (median or 0) * 1.25, 1) * 1.08
    step = nice_step(ymax)
    ymax = ((int(ymax) + step - 1) // step) * step

    def ypos(ms):
        return top + ph - max(0, ms) * ph / ymax

    cv.rect(left, top, left + pw, top + ph, PLOT)
    for v in range(0, ymax + 1, step):
        y = int(ypos(v))
        cv.rect(left, y, left + pw, y + 1, GRID)
        label = str(v)
        cv.text(font, left - 12 - font.width(label), y - 18, label, AXIS)
    cv.text(font, 16, top - 40, "ms", AXIS)

    slot = pw / len(phases)
    bar = max(1, int(slot * 0.7))
    # Label every k-th bar so that the numbers never run into each other.
    widest = max(font.width(str(t)) for t, _ in phases)
    every = 1
    while slot * every < widest + 4:
        every += 1
    for i, (test, ms) in enumerate(phases):
        cx = left + slot * (i + 0.5)
        colour = CAPTION_COLOURS.get(caption_of(test), UNLOADED)
        if cut and ms > cut:
            cv.rect(cx - bar / 2, top, cx + bar / 2, top + ph, colour)
            cv.rect(cx - bar / 2, top + 30, cx + bar / 2, top + 36, PLOT)  # the break in the bar
            label = str(ms)
            cv.text(font, cx + bar / 2 + 4, top + 2, label, colour)
        else:
            cv.rect(cx - bar / 2, ypos(ms), cx + bar / 2, top + ph, colour)
        if i % every == 0:
            label = str(test)
            cv.text(font, cx - font.width(label) / 2, top + ph + 4, label, AXIS)
    cv.rect(left, top + ph, left + pw, top + ph + 2, AXIS)
    cv.rect(left - 2, top, left, top + ph + 2, AXIS)
    axis_label = "test number"
    cv.text(font, left + (pw - font.width(axis_label)) / 2, H - 44, axis_label, AXIS)

    if median:
        cv.dashed_hline(left, left + pw, int(ypos(median)) - 1, MEDIAN)

    write_png(path, W, H, cv.px)


def default_font():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "data", "entplain.png")


def main(argv):
    ap = argparse.ArgumentParser(description="Show the Test Game's benchmark log as a table and a bar chart.")
    ap.add_argument("log", help="the benchmark log (debuglog.txt beside the game)")
    ap.add_argument("--png", help="write a bar chart of the phase times to this PNG file")
    ap.add_argument("--font", default=default_font(), help="the game's font sheet (entplain.png)")
    args = ap.parse_args(argv)

    try:
        phases, other = read_log(args.log)
    except OSError as e:
        print("bench_report: cannot read %s: %s" % (args.log, e.strerror), file=sys.stderr)
        return 1
    if not phases:
        print("bench_report: %s holds no \"Test N - Took M\" lines" % args.log, file=sys.stderr)
        return 1
    if other:
        print("bench_report: skipped %d line(s) that are not phase lines" % other, file=sys.stderr)

    median = unloaded_median(phases)
    print(format_table(phases, median))

    if args.png:
        try:
            font = Font(args.font)
        except (OSError, ValueError, zlib.error) as e:
            print("bench_report: cannot read the font sheet %s: %s" % (args.font, e), file=sys.stderr)
            return 1
        draw_chart(phases, median, font, args.png)
        print("\nchart: %s" % args.png)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
