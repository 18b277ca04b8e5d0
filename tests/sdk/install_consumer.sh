#!/usr/bin/env bash
# install_consumer.sh BUILD SOURCE — installs the framework from BUILD into a
# temporary prefix, then builds the tiny game in tests/sdk/consumer/ against it
# twice: with find_package(TavikFrame) and with pkg-config (tavikframe.pc).
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in lib/libtavikframe.a include/tavikframe/TavikCore.h include/tavikframe/MyGame.h \
  lib/cmake/TavikFrame/TavikFrameConfig.cmake lib/pkgconfig/tavikframe.pc; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# Only the public headers: a game never sees the framework's own ones.
for h in data_path.h platform_state.h; do
  [ ! -e "$prefix/include/tavikframe/$h" ] || { echo "an internal header was installed: $h"; exit 1; }
done

# The CMake route, from a copy elsewhere: nothing of the source tree is reachable.
cp -r "$source/tests/sdk/consumer" "$work/game"
cmake -S "$work/game" -B "$work/game-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/game-build" -j 2 >/dev/null
[ -x "$work/game-build/TinyGame" ] || { echo "the game did not link"; exit 1; }

# The pkg-config route.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags="$(pkg-config --cflags --libs tavikframe)"
# shellcheck disable=SC2086
c++ -std=c++17 -o "$work/TinyGamePc" "$work/game/tiny_game.cpp" $flags
[ -x "$work/TinyGamePc" ] || { echo "the pkg-config build did not link"; exit 1; }
echo "installed SDK: find_package and pkg-config builds link"
