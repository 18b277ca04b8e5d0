#!/usr/bin/env python3
"""game_tables.py — the game's own tables, read from its C++ sources.

    game_tables.py phases     one line per loaded benchmark phase:
                              first test, last test, caption (tab-separated)

The benchmark's phase table (games/test_game/benchmark_phases.def), the font's
advance widths (src/core/font_widths.inc) and the integer constants of a
source file are each written down once, in the C++; the report, the corpus
maker and the end-to-end tests read them from there instead of keeping
copies. Standard library only.
"""

import collections
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PHASE_TABLE = os.path.join(ROOT, "games", "test_game", "benchmark_phases.def")
FONT_WIDTHS = os.path.join(ROOT, "src", "core", "font_widths.inc")

Phase = collections.namedtuple("Phase", "first_test last_test load caption name")

_PHASE = re.compile(r'^BENCH_PHASE\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\w+)\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\)')
_CONSTANT = re.compile(r"\b(k\w+)\s*=\s*(-?\d+)\b")


def _code_lines(path):
    """The file's lines without their // comments."""
    with open(path, encoding="utf-8") as f:
        return [line.split("//", 1)[0].strip() for line in f]


def bench_phases(path=PHASE_TABLE):
    """The loaded phases in table order, by the numbers of their log lines."""
    phases = [Phase(int(m.group(1)), int(m.group(2)), m.group(3), m.group(4), m.group(5))
              for m in map(_PHASE.match, _code_lines(path)) if m]
    if not phases:
        raise ValueError("%s holds no BENCH_PHASE entries" % path)
    return phases


def caption_of(test, phases):
    """The caption shown while test number `test` ran, or None for an unloaded phase."""
    for p in phases:
        if p.first_test <= test <= p.last_test:
            return p.caption
    return None


def font_widths(path=FONT_WIDTHS):
    """fontw for codes 32..126: a glyph advances by its entry - 1."""
    return [int(v) for line in _code_lines(path) for v in re.findall(r"-?\d+", line)]


def constants(path):
    """The `constexpr int kName = value` constants of a C++ file, by name."""
    found = {}
    for line in _code_lines(path):
        if line.startswith("constexpr int "):
            found.update((name, int(v)) for name, v in _CONSTANT.findall(line))
    return found


def main(argv):
    if argv != ["phases"]:
        print(__doc__.strip().split("\n\n")[0], file=sys.stderr)
        return 2
    for p in bench_phases():
        print("%d\t%d\t%s" % (p.first_test, p.last_test, p.caption))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
