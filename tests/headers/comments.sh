#!/usr/bin/env bash
# Every public declaration of TavikCore.h and MyGame.h has its one-line comment
# (tests/headers/comments.py), and the check bites: a declaration added without
# one is named.
# usage: comments.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$src/tests/headers/comments.py" "$src/src/core/TavikCore.h" "$src/src/shell/MyGame.h"

cp "$src/src/core/TavikCore.h" "$work/TavikCore.h"
sed -i 's|^  int WindowOpen();.*$|&\n  int Probe(int a);|' "$work/TavikCore.h"
if out=$(python3 "$src/tests/headers/comments.py" "$work/TavikCore.h"); then
  echo "FAIL: a declaration without a comment went unnoticed"
  exit 1
fi
grep -q "int Probe(int a);" <<<"$out" || { echo "FAIL: the check named another line: $out"; exit 1; }
echo "ok: every public declaration has its comment, and one without is named"
