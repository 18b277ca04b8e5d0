#!/usr/bin/env bash
# The games in the browser, as players get them (ctest: web.package,
# web.game, web.star_sweeper), everything under WEB (the test build's web/).
#
#   game.sh package WEB SOURCE   ./tavik package's --web for the Test Game and
#                                Star Sweeper, built in WEB/games with the
#                                libraries web.build made (WEB/deps), into
#                                WEB/dist; the tree builds the node suite too
#   game.sh unit WEB SOURCE      the unit tests that need no window, built
#                                with emscripten in WEB/games and run under
#                                node, shuffled, less tests/web/unit/left_out.txt
#   game.sh input WEB SOURCE     the input probe's page (built in WEB/games)
#                                in headless Chromium (tests/web/input.mjs):
#                                keys, text, mouse, wheel, clipboard, a pad
#   game.sh play WEB SOURCE      the Test Game's page in headless Chromium
#                                (tests/web/game.mjs): the loading screen,
#                                the title menu, a run's phase lines, an
#                                option kept over a reload; then its title
#                                menu against the desktop's
#                                (tests/web/title_pixels.py)
#   game.sh star WEB SOURCE      Star Sweeper's page loads every file and
#                                reaches its title menu (game.mjs --only title)
set -euo pipefail
shopt -s inherit_errexit

verb="${1:?usage: game.sh package|unit|input|play|star WEB SOURCE}"
WEB="$(mkdir -p "${2:?}" && cd "$2" && pwd)"
SRC="$(cd "${3:?}" && pwd)"
page_of() { printf '%s/dist/%s-%s-web\n' "$WEB" "$1" "$(sed -n 's/^version *= *//p' "$SRC/games/$2/package.ini")"; }

case "$verb" in
  package)
    cmake -S "$SRC" -B "$WEB/games" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/toolchains/emscripten.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DTAVIK_WEB_PREFIX="$WEB/deps/prefix" -DTAVIK_WEB_UNIT=ON >/dev/null
    python3 "$SRC/tools/package/package.py" --web --jobs "${JOBS:-2}" --web-build "$WEB/games" \
      --web-deps "$WEB/deps" --out "$WEB/dist" test_game star_sweeper
    ;;
  unit)
    cmake --build "$WEB/games" -j "${JOBS:-2}" --target unit_tests_node
    left_out="$(grep -v '^#' "$SRC/tests/web/unit/left_out.txt" | grep . | paste -sd:)"
    cd "$WEB/games"
    node --no-experimental-fetch unit_tests_node.js --gtest_shuffle --gtest_filter="-$left_out"
    ;;
  input)
    cmake --build "$WEB/games" -j "${JOBS:-2}" --target InputProbe
    out="$WEB/input"
    rm -rf "$out"
    node "$SRC/tests/web/input.mjs" --node-dir "$WEB/node" --serve "$WEB/games" --out "$out" || {
      tail -n 30 "$out/console.log" >&2
      exit 1
    }
    ;;
  play)
    out="$WEB/game"
    rm -rf "$out"
    node "$SRC/tests/web/game.mjs" --node-dir "$WEB/node" --serve "$(page_of TestGame test_game)" --out "$out" || {
      tail -n 30 "$out/console.log" >&2
      exit 1
    }
    cat "$out/figures.txt"
    python3 "$SRC/tests/web/title_pixels.py" "$out/title.png" "$SRC/docs/screens/title.png"
    ;;
  star)
    # Every file loads (no missing picture or sound), then the title menu.
    out="$WEB/star"
    rm -rf "$out"
    node "$SRC/tests/web/game.mjs" --node-dir "$WEB/node" --serve "$(page_of StarSweeper star_sweeper)" \
      --out "$out" --only title || {
      tail -n 30 "$out/console.log" >&2
      exit 1
    }
    cat "$out/figures.txt"
    ;;
  *)
    echo "usage: game.sh package|unit|input|play|star WEB SOURCE" >&2
    exit 2
    ;;
esac
