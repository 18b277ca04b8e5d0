#!/usr/bin/env python3
"""comments.py HEADER... — every public declaration of the game's headers says what it is.

A declaration (a field, a method, a constant, a free function, a class) is documented when
its last line ends in a `//` comment, as raylib.h's do, or when the line just above its first
line is a comment (for one whose signature fills the line). A comment above a group covers its
first member only. Prints each undocumented one as FILE:LINE: TEXT and fails when there is any.
"""
import re
import sys

SKIP = re.compile(r"^\s*(#|public:|private:|protected:|\}|$)")
CHECK = re.compile(r"^\s*static_assert\b")  # a check, not a declaration


def undocumented(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    found = []
    start = None  # first line of the statement being read
    check = False  # the statement is a static_assert
    depth = 0     # parentheses still open in it
    for i, line in enumerate(lines):
        code = line.split("//")[0].rstrip()
        if start is None:
            if not code.strip() or SKIP.match(code):
                continue
            start = i
            check = bool(CHECK.match(code))
        depth += code.count("(") - code.count(")")
        # A statement ends at a ";" (a declaration), at a "{" that opens a class or
        # enum, or at a one-line body "{ ... }".
        ends = depth <= 0 and (code.endswith(";") or code.endswith("{") or code.endswith("}"))
        if not ends:
            continue
        trailing = "//" in lines[i]
        above = start > 0 and lines[start - 1].strip().startswith("//")
        if not (trailing or above or check):
            found.append("%s:%d: %s" % (path, start + 1, lines[start].strip()))
        start, depth = None, 0
    return found


def main():
    missing = []
    for path in sys.argv[1:]:
        missing += undocumented(path)
    for m in missing:
        print("no comment: " + m)
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
