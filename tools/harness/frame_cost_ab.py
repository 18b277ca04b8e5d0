#!/usr/bin/env python3
"""frame_cost_ab.py — two frame-cost programs side by side, in one run.

usage: frame_cost_ab.py NEW OLD [--rounds N] [--frames N] [--new-name TEXT] [--old-name TEXT]
                        [--title TEXT]

Runs the programs NEW and OLD (FrameCost or Workloads, each beside its own
Data/ folder) alternately, N rounds (new first in even rounds, old first in
odd ones, so a drift in the machine's load falls on both), and prints, for
every screen both measured, the median over the rounds of each side's median
milliseconds in its two timed columns (FrameCost: update and render;
Workloads: frame and render), and the ratio new/old: the median of the
per-round ratios.
On a shared machine a screen's time swings by 10 to 30 % from run to run; the
ratio within one run is what counts.

Reads the program's human table (test, screen, two "NAME ms median/p90"
columns of median / p90, then counters), so it works with older programs whose counter
columns differ. Standard library only.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

# "8     logo sheet reloaded every update    11.305 /  12.001  0.512 / 0.6 ..."
ROW = re.compile(
    r"^(?P<test>\S+)\s+(?P<screen>\S.*?)\s+"
    r"(?P<update>\d+(?:\.\d+)?)\s*/\s*\d+(?:\.\d+)?\s+"
    r"(?P<render>\d+(?:\.\d+)?)\s*/\s*\d+(?:\.\d+)?(?:\s|$)"
)


def parse(text):
    """Screens of one table, in order: [(key, update, render)], and the names
    of its two timed columns."""
    rows, in_table, labels = [], False, ["update", "render"]
    for line in text.splitlines():
        if re.match(r"^test\s+screen\b", line):
            in_table = True
            found = re.findall(r"(\w+) ms median/p90", line)
            if len(found) >= 2:
                labels = found[:2]
            continue
        if not in_table:
            continue
        if not line.strip():
            if rows:
                break
            continue
        m = ROW.match(line)
        if m:
            key = (m.group("test"), m.group("screen"))
            rows.append((key, float(m.group("update")), float(m.group("render"))))
    return rows, labels


def run(program, frames):
    """One run of a FrameCost program; its table, or exits on failure."""
    args = [program] + ([str(frames)] if frames else [])
    proc = subprocess.run(args, cwd=os.path.dirname(program) or ".", capture_output=True,
                          text=True)
    rows, labels = parse(proc.stdout)
    if proc.returncode != 0 or not rows:
        sys.stderr.write(proc.stdout[-2000:] + proc.stderr[-2000:])
        sys.exit(f"frame_cost_ab: {program} failed (exit {proc.returncode})")
    return dict((key, (u, r)) for key, u, r in rows), [key for key, _, _ in rows], labels


def ratio(new, old):
    return new / old if old > 0 else float("nan")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--frames", type=int, default=0, help="frames per screen (FrameCost's default if 0)")
    ap.add_argument("--new-name", default="new")
    ap.add_argument("--old-name", default="old")
    ap.add_argument("--title", default="Frame cost A/B")
    a = ap.parse_args()
    if a.rounds < 1:
        sys.exit("frame_cost_ab: at least one round")
    new_runs, old_runs, order, labels = [], [], [], ["update", "render"]
    for i in range(a.rounds):
        sides = [("new", a.new, new_runs), ("old", a.old, old_runs)]
        if i % 2:
            sides.reverse()
        for name, program, runs in sides:
            print(f"[ab] round {i + 1}/{a.rounds}: {name}", file=sys.stderr, flush=True)
            table, keys, their_labels = run(program, a.frames)
            runs.append(table)
            if not order:
                order, labels = keys, their_labels
    # Screens in the new program's order, those both programs measured.
    screens = [k for k in order if all(k in r for r in new_runs + old_runs)]

    print(f"\n{a.title}: new = {a.new_name}, old = {a.old_name}; {a.rounds} rounds, "
          "alternating")
    print("medians over the rounds of each run's median ms; new/old = median of per-round ratios\n")
    first, second = (f"{label} new" for label in labels)
    print(f"{'test':<4}  {'screen':<34} {first:>10} {'old':>8} {'new/old':>8}   "
          f"{second:>10} {'old':>8} {'new/old':>8}")
    for key in screens:
        cols = []
        for part in (0, 1):
            n = [r[key][part] for r in new_runs]
            o = [r[key][part] for r in old_runs]
            per_round = [ratio(x, y) for x, y in zip(n, o)]
            cols.append((statistics.median(n), statistics.median(o), statistics.median(per_round)))
        (un, uo, ur), (rn, ro, rr) = cols
        print(f"{key[0]:<4}  {key[1]:<34} {un:10.3f} {uo:8.3f} {ur:7.2f}x   "
              f"{rn:10.3f} {ro:8.3f} {rr:7.2f}x")
    missing = [k for k in set(k for r in new_runs + old_runs for k in r) if k not in screens]
    for key in sorted(missing):
        print(f"{key[0]:<4}  {key[1]:<34} (measured by one program only)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
