#!/usr/bin/env python3
"""frame_cost_ab.py — two frame-cost programs side by side, in one run.

usage: frame_cost_ab.py NEW OLD [--rounds N] [--frames N] [--new-name TEXT] [--old-name TEXT]
                        [--title TEXT] [--note TEXT]

Runs the programs NEW and OLD (FrameCost or Workloads, each beside its own
Data/ folder) alternately, N rounds (new first in even rounds, old first in
odd ones, so a drift in the machine's load falls on both), and prints, for
every screen both measured, the median over the rounds of each side's median
milliseconds in each of the new program's timed columns (FrameCost: update
and render; Workloads: frame, cpu and main), and the ratio new/old: the median
of the per-round ratios. A column the old program does not print shows "-"
on its side.
On a shared machine a screen's time swings by 10 to 30 % from run to run; the
ratio within one run is what counts.

Reads the program's human table (test, screen, "NAME ms median/p90" columns
of median / p90, as many as its heading names, then counters), so it works
with older programs whose columns differ. Standard library only.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

NUMBER = r"\d+(?:\.\d+)?"


def row_pattern(columns):
    """A row: "8     logo sheet reloaded every update    11.305 /  12.001  0.512 / 0.6 ...",
    with `columns` timed columns of median / p90."""
    pairs = "".join(rf"\s+(?P<c{i}>{NUMBER})\s*/\s*{NUMBER}" for i in range(columns))
    return re.compile(rf"^(?P<test>\S+)\s+(?P<screen>\S.*?){pairs}(?:\s|$)")


def parse(text):
    """Screens of one table, in order: [(key, {column name: median})], and the
    names of its timed columns."""
    rows, labels, pattern = [], ["update", "render"], None
    for line in text.splitlines():
        if re.match(r"^test\s+screen\b", line):
            found = re.findall(r"(\w+) ms median/p90", line)
            if len(found) >= 2:
                labels = found
            pattern = row_pattern(len(labels))
            continue
        if pattern is None:
            continue
        if not line.strip():
            if rows:
                break
            continue
        m = pattern.match(line)
        if m:
            key = (m.group("test"), m.group("screen"))
            rows.append((key, {name: float(m.group(f"c{i}")) for i, name in enumerate(labels)}))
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
    return dict(rows), [key for key, _ in rows], labels


def ratio(new, old):
    return new / old if old > 0 else float("nan")


def column(key, label, new_runs, old_runs):
    """One timed column of a screen: its three cells (new, old, new/old),
    "-" on the old side and in the ratio where the old program lacks it."""
    n = [r[key][label] for r in new_runs]
    new = f"{statistics.median(n):10.3f}"
    if not all(label in r[key] for r in old_runs):
        return f"{new} {'-':>8} {'-':>8}"
    o = [r[key][label] for r in old_runs]
    per_round = [ratio(x, y) for x, y in zip(n, o)]
    return f"{new} {statistics.median(o):8.3f} {statistics.median(per_round):7.2f}x"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--frames", type=int, default=0, help="frames per screen (FrameCost's default if 0)")
    ap.add_argument("--new-name", default="new")
    ap.add_argument("--old-name", default="old")
    ap.add_argument("--title", default="Frame cost A/B")
    ap.add_argument("--note", default="", help="a line under the heading (how the runs were pinned)")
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
    if a.note:
        print(a.note)
    print("medians over the rounds of each run's median ms; new/old = median of per-round ratios; "
          "- where the old program has no such column\n")
    missing = [k for k in set(k for r in new_runs + old_runs for k in r) if k not in screens]
    width = max([4] + [len(k[0]) for k in screens + missing])
    heads = "   ".join(f"{label + ' new':>10} {'old':>8} {'new/old':>8}" for label in labels)
    print(f"{'test':<{width}}  {'screen':<34} {heads}")
    for key in screens:
        cells = "   ".join(column(key, label, new_runs, old_runs) for label in labels)
        print(f"{key[0]:<{width}}  {key[1]:<34} {cells}")
    for key in sorted(missing):
        print(f"{key[0]:<{width}}  {key[1]:<34} (measured by one program only)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
