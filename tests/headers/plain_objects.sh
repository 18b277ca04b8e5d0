#!/usr/bin/env bash
# The game, core and platform objects stay plain bytes, which the unit tests'
# state guard copies whole: a member with copying of its own added to one of
# them must stop the build (until it is kept in a list the guard walks), while
# a plain member builds as before.
# usage: plain_objects.sh SOURCE_DIR [C++ compiler]
set -euo pipefail
src=$1
cxx=${2:-c++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the headers with one line added after an anchor line, then
# compiled as a game includes them, and with the platform's private header,
# which declares TavikSys (MyGame.h no longer pulls it in). The probe members'
# own types come first, so that only the plain-data checks can stop the build.
compiles() {  # file anchor added-line -> prints the compiler's errors
  rm -rf "$work/h" && mkdir -p "$work/h"
  find "$src/src" -name "*.h" -exec cp {} "$work/h/" \;  # every room's headers, by base name
  if [ -n "$1" ]; then
    python3 - "$work/h/$1" "$2" "$3" <<'PY'
import sys
path, anchor, line = sys.argv[1:4]
text = open(path).read()
assert anchor in text, "anchor %r not in %s" % (anchor, path)
open(path, "w").write(text.replace(anchor, anchor + "\n" + line, 1))
PY
  fi
  printf '#include <string>\n#include <vector>\n#include "MyGame.h"\n#include "platform_state.h"\n' |
    "$cxx" -std=c++17 -fsyntax-only -I"$work/h" -x c++ - 2>&1
}

fails=0
if ! out=$(compiles "" "" ""); then
  echo "FAIL: the unchanged headers do not build: $out"
  exit 1
fi
# header | anchor | added member | must build
while IFS='|' read -r header anchor member builds; do
  if out=$(compiles "$header" "$anchor" "$member"); then
    result=yes
  else
    result=no
  fi
  if [ "$result" != "$builds" ]; then
    echo "FAIL: $header + '$member': builds=$result, wanted $builds"
    echo "$out" | head -5
    fails=1
  elif [ "$builds" = no ] && ! grep -q "holds plain data only" <<<"$out"; then
    echo "FAIL: $header + '$member' stopped the build for another reason:"
    echo "$out" | head -5
    fails=1
  else
    echo "ok: $header + '$member' builds=$result"
  fi
done <<'CASES'
MyGame.h|  int HomeShared = 0;|  std::string Probe;|no
MyGame.h|  int HomeShared = 0;|  std::vector<int> Probe;|no
TavikCore.h|  int MixJoy = 0;|  std::string Probe;|no
TavikSys.h|  int MusicLoop = 0;|  std::vector<unsigned char> Probe[4];|no
MyGame.h|  int HomeShared = 0;|  int Probe[3] = {};|yes
TavikSys.h|  int MusicLoop = 0;|  const char* Probe = nullptr;|yes
CASES
exit $fails
