#!/usr/bin/env python3
"""api_signatures.py API.md > check.cpp — every call form docs/API.md shows, as C++ that compiles
only when the installed headers declare it with the same argument and result types, and every
name its Named constants section lists, which must be declared there too.

A call line's first cell holds one or more signatures in backticks. `[, x]` marks trailing
arguments that may be left out: a form stops before a bracketed group, or before an argument
with a default (`= value`), as C++ default arguments allow. Each form becomes a static_assert on
the type of a call made with arguments of exactly the documented types, on the game object
(`MyGame` derives from `TavikCore`), in an unevaluated context, so nothing needs linking.
"""
import re
import sys

SIGNATURE = re.compile(r"^(?P<result>(?:[\w:<>]+[\s\*&]+)+?)(?P<name>\w+)\((?P<params>.*)\)$")


def forms(params):
    """Each argument list a caller may write, as lists of types."""
    items = []  # (argument's text, whether a bracketed group opens with it)
    text, opens, next_opens = "", False, False
    for ch in params + ",":
        if ch == "[":
            # "b[, c]": the bracket comes before the comma that ends b.
            if text.strip():
                next_opens = True
            else:
                opens = True
        elif ch == "," and text.strip():
            items.append((text.strip(), opens))
            text, opens, next_opens = "", next_opens, False
        elif ch not in ",]":
            text += ch
    items = [(t, o) for t, o in items if t != "..."]
    required = 0
    for t, o in items:
        if o:
            break
        required += 1
    types = [param_type(t) for t, _ in items]
    result = []
    for k in range(required, len(items) + 1):
        if k == len(items) or items[k][1] or "=" in items[k][0]:
            result.append(types[:k])
    return result


def param_type(param):
    """`const char* name = x` -> `const char*`."""
    decl = param.split("=")[0].strip()
    m = re.match(r"^(.*?[\s\*&])(\w+)$", decl)
    return (m.group(1) if m else decl).strip()


def checks(api_lines):
    out, seen = [], set()
    for line in api_lines:
        if not line.startswith("| `"):
            continue
        first = line.split(" | ")[0]
        # A free function is said so, or is a constexpr helper of the key codes.
        free = "(free function" in line
        for sig in re.findall(r"`([^`]*)`", first):
            free_here = free or sig.startswith("constexpr ")
            sig = re.sub(r"^(static|virtual|constexpr)\s+", "", sig.strip())
            m = SIGNATURE.match(sig)
            if not m or "(" in m.group("params"):
                continue
            result, name = m.group("result").strip(), m.group("name")
            if name == "main":  # the game's own, not the framework's
                continue
            call = name if free_here else "std::declval<MyGame&>().%s" % name
            for types in forms(m.group("params")):
                args = ", ".join("std::declval<%s>()" % t for t in types)
                key = (name, tuple(types))
                if key in seen:
                    continue
                seen.add(key)
                out.append('static_assert(std::is_same_v<decltype(%s(%s)), %s>,\n'
                           '              "docs/API.md: %s %s(%s)");' % (call, args, result, result, name,
                                                                         ", ".join(types)))
    return out


def constants(api_lines):
    """Every name the Named constants section lists, as a check that a game sees it."""
    out, inside = [], False
    for line in api_lines:
        if line.startswith("# "):
            inside = line.strip() == "# Named constants"
            continue
        if not inside or not line.startswith("| `"):
            continue
        for name in re.findall(r"`(k\w+)`", line.split(" | ")[0]):
            out.append('    static_assert(sizeof(%s) > 0, "docs/API.md names %s");' % (name, name))
    return out


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
    body = checks(lines)
    names = constants(lines)
    if len(names) < 100:
        sys.exit("only %d named constants read from %s: the reader lost its way" % (len(names), sys.argv[1]))
    if len(body) < 100:
        sys.exit("only %d call forms read from %s: the reader lost its way" % (len(body), sys.argv[1]))
    print("// Made by tests/sdk/api_signatures.py from docs/API.md: one check a documented call form.")
    print("#include <string>\n#include <type_traits>\n#include <utility>\n\n#include \"MyGame.h\"\n")
    # Types the reference names without their class, as a game's code inside MyGame does.
    print("using OptionRow = MyGame::OptionRow;\n")
    print("\n".join(body))
    # Looked up as a game's code inside MyGame looks them up (kFontWidths is a member).
    print("\n// The named constants a game may use.\nstruct NamedConstants : MyGame {\n  static void Seen() {")
    print("\n".join(names))
    print("  }\n};")


if __name__ == "__main__":
    main()
