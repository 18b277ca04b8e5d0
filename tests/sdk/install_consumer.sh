#!/usr/bin/env bash
# install_consumer.sh BUILD SOURCE — installs the framework from BUILD into a
# temporary prefix, then builds the tiny game in tests/sdk/consumer/ against it
# twice: with find_package(TavikFrame) and with pkg-config (tavikframe.pc), and
# compiles every call form docs/API.md shows against the installed headers, and
# builds the game README.md shows. The
# CMake build puts the game's Data/901/ together with tavik_game_data() from
# the installed framework's files and the game's own (one of which replaces a
# framework file), and copies again what changes.
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in lib/libtavikframe.a include/tavikframe/TavikCore.h include/tavikframe/MyGame.h \
  include/tavikframe/TavikKeys.h include/tavikframe/TavikNumbers.h \
  lib/cmake/TavikFrame/TavikFrameConfig.cmake lib/pkgconfig/tavikframe.pc; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# Only the public headers: a game never sees the framework's own ones, the
# platform layer's (TavikSys.h, DrawRecord.h) and its rooms' included.
for h in data_path.h core_doors.h platform_state.h gl_state.h os_files.h TavikSys.h DrawRecord.h \
  recording.h shell_state.h; do
  [ ! -e "$prefix/include/tavikframe/$h" ] || { echo "an internal header was installed: $h"; exit 1; }
done
# And MyGame.h needs no other: it is the whole of what a game includes.
echo '#include "MyGame.h"' | c++ -std=c++17 -fsyntax-only -I"$prefix/include/tavikframe" -x c++ - ||
  { echo "MyGame.h does not build from the installed headers alone"; exit 1; }

# Every call form docs/API.md shows compiles against the installed headers, with
# the documented argument and result types: the reference and the headers
# cannot drift apart.
python3 "$source/tests/sdk/api_signatures.py" "$source/docs/API.md" >"$work/api_signatures.cpp"
c++ -std=c++17 -fsyntax-only -I"$prefix/include/tavikframe" "$work/api_signatures.cpp" ||
  { echo "a call form docs/API.md shows does not compile against the installed headers"; exit 1; }

# The standard screens' files, as they are in the tree.
diff -r "$source/data" "$prefix/share/tavikframe/data" || { echo "the framework's data was not installed as it is"; exit 1; }

# The CMake route, from a copy elsewhere: nothing of the source tree is reachable.
# The game's own data: a file of its own and its own menu tick (audio/99.wav).
cp -r "$source/tests/sdk/consumer" "$work/game"
mkdir -p "$work/game/data/audio"
echo "the tiny game's own file" >"$work/game/data/tiny.txt"
cp "$source/games/test_game/data/audio/01.wav" "$work/game/data/audio/99.wav"
cmake -S "$work/game" -B "$work/game-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/game-build" -j 2 >/dev/null
[ -x "$work/game-build/TinyGame" ] || { echo "the game did not link"; exit 1; }

# data_is WHY: Data/901 beside the program is the framework's files with the game's over them.
data_is() {
  rm -rf "$work/want" && cp -r "$prefix/share/tavikframe/data" "$work/want" && cp -r "$work/game/data/." "$work/want"
  diff -r "$work/want" "$work/game-build/Data/901" || { echo "Data/901 is not the framework's files and the game's $1"; exit 1; }
}
data_is "after the first build"
# A changed file is copied again, and so is one added since.
cp "$source/data/audio/98.wav" "$work/game/data/audio/99.wav"
echo "added later" >"$work/game/data/audio/later.txt"
cmake --build "$work/game-build" -j 2 >/dev/null
data_is "after a file changed and one was added"

# The pkg-config route.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags="$(pkg-config --cflags --libs tavikframe)"
# shellcheck disable=SC2086
c++ -std=c++17 -o "$work/TinyGamePc" "$work/game/tiny_game.cpp" $flags
[ -x "$work/TinyGamePc" ] || { echo "the pkg-config build did not link"; exit 1; }
# The whole game README.md shows builds as it stands.
python3 - "$source/README.md" >"$work/readme_game.cpp" <<'PY'
import re, sys
blocks = re.findall(r"```cpp\n(.*?)```", open(sys.argv[1]).read(), re.S)
assert blocks, "README.md shows no C++"
print(blocks[0], end="")
PY
# shellcheck disable=SC2086
c++ -std=c++17 -Wall -Wextra -Werror -o "$work/ReadmeGame" "$work/readme_game.cpp" $flags ||
  { echo "the game README.md shows does not build"; exit 1; }
[ -f "$(pkg-config --variable=datadir tavikframe)/entplain.png" ] ||
  { echo "tavikframe.pc's datadir holds no framework files"; exit 1; }
echo "installed SDK: find_package and pkg-config builds link; Data/901 is put together and kept up to date"
