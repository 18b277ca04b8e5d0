#!/usr/bin/env bash
# docs/API.md stays whole and its pictures can be remade: every public method
# of TavikCore and MyGame (the hooks included) has a line of its own in the
# reference, every standard screen the picture tool takes is shown there and
# committed, and the tool itself runs end to end against this build, giving a
# picture of each screen with something on it and unlike the one before.
source "$(dirname "$0")/lib/common.bash"

API="$SRC_DIR/docs/API.md"
[ -f "$API" ] || fail "no docs/API.md"

# (a) The headers' methods against the reference's call lines: the first
# cell of a table row, where each call's signature stands.
python3 - "$SRC_DIR/src/core/TavikCore.h" "$SRC_DIR/src/shell/MyGame.h" "$API" <<'PY' || fail "docs/API.md lacks lines"
import re
import sys

core_h, game_h, api = sys.argv[1:4]
DECL = re.compile(r"^\s*(?:static\s+|virtual\s+|inline\s+)*[\w:<>,]+[\s\*&]+\**&?(\w+)\(")


def methods(path, cls):
    """Names of the methods declared in the body of class cls."""
    names, depth, inside = [], 0, False
    for line in open(path):
        code = line.split("//")[0]
        if not inside:
            if re.match(r"^class\s+%s\b" % cls, code):
                inside = True
                depth = code.count("{") - code.count("}")
            continue
        m = DECL.match(code)
        # Only the class's own level: not the fields of a nested struct.
        if m and depth == 1 and m.group(1) not in (cls, "operator"):
            names.append(m.group(1))
        depth += code.count("{") - code.count("}")
        if depth <= 0:
            break
    return names


wanted = {}
for path, cls in ((core_h, "TavikCore"), (game_h, "MyGame")):
    found = methods(path, cls)
    assert len(found) > 20, "only %d methods found in %s: the parser lost its way" % (len(found), cls)
    for name in found:
        wanted.setdefault(name, cls)
for hook in ("FlushGame", "LoadGame", "DoGame", "Ingame", "EndGame", "GameLoaderStep",
             "AddDefaultCredits"):
    assert wanted.get(hook) == "MyGame", "the hook %s is no longer declared in MyGame.h" % hook

documented = set()
for line in open(api):
    if line.startswith("| `"):
        first = line.split(" | ")[0]
        documented.update(re.findall(r"(\w+)\(", first))
missing = sorted(n for n in wanted if n not in documented)
for name in missing:
    print("docs/API.md has no line for %s::%s" % (wanted[name], name), file=sys.stderr)
if "kGameIdentity" not in open(api).read():
    missing.append("kGameIdentity")
    print("docs/API.md does not say how a game sets kGameIdentity", file=sys.stderr)
sys.exit(1 if missing else 0)
PY

# Every screen the tool takes is shown in the reference and committed.
mapfile -t screens < <(bash "$SRC_DIR/tools/harness/doc_screens.sh" --list)
((${#screens[@]} >= 10)) || fail "the picture tool lists ${#screens[@]} screens"
for name in "${screens[@]}"; do
  grep -q "](screens/$name.png)" "$API" || fail "docs/API.md does not show screens/$name.png"
  [ -f "$SRC_DIR/docs/screens/$name.png" ] || fail "docs/screens/$name.png is not committed"
done

# (b) The tool, end to end, into a folder of this test's own.
bash "$SRC_DIR/tools/harness/doc_screens.sh" "$(dirname "$GAME_BIN")" "$WORK/screens" ||
  fail "the picture tool failed"
for name in "${screens[@]}"; do
  [ -f "$WORK/screens/$name.png" ] || fail "the tool made no $name.png"
done
python3 "$SRC_DIR/tools/harness/doc_screens.py" check "$WORK/screens" "${screens[@]}" ||
  fail "the pictures are not all screens"
echo "API reference: every method has its line, ${#screens[@]} screens remade: ok"
