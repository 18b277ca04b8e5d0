#!/usr/bin/env bash
# Every C++ source and header of the tree is as clang-format (.clang-format at
# the top) leaves it. Table fragments (*.inc) are not whole files to format.
# usage: clang_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed (./tavik test installs it)"; exit 1; }
mapfile -t files < <(find src games tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
[ "${#files[@]}" -gt 50 ] || { echo "FAIL: only ${#files[@]} files found under $PWD"; exit 1; }
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  grep -oE '^[^ :]+:[0-9]+:[0-9]+: (warning|error)' <<<"$out" | cut -d: -f1,2 | sort -u | sed 's/^/not formatted: /'
  echo "FAIL: run clang-format -i on the files above"
  exit 1
fi
echo "ok: ${#files[@]} files formatted"
