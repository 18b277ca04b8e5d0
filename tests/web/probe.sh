#!/usr/bin/env bash
# The web probe's tests (tests/web/probe/): what ctest runs as web.build,
# web.probe and web.node_check, everything under WEB (the test build's web/).
#
#   probe.sh build WEB SOURCE   the libraries (tools/web/deps.sh, into
#                               WEB/deps, once), playwright-core (WEB/node)
#                               and the probe (WEB/probe)
#   probe.sh page WEB SOURCE    the probe's page in headless Chromium: every
#                               check passes on a fresh profile, the sound
#                               plays after a key, and a reload finds the
#                               save the first load left in IndexedDB
#   probe.sh node WEB SOURCE    the checks that need no window, run by the
#                               probe build's own ctest under node
set -euo pipefail
shopt -s inherit_errexit

verb="${1:?usage: probe.sh build|page|node WEB SOURCE}"
WEB="${2:?}"
SRC="$(cd "${3:?}" && pwd)"
mkdir -p "$WEB"
WEB="$(cd "$WEB" && pwd)"

case "$verb" in
  build)
    # As many jobs as the test build's own (CMakePresets.json).
    export JOBS="${JOBS:-2}"
    bash "$SRC/tools/web/deps.sh" "$WEB/deps"
    bash "$SRC/tools/web/node.sh" "$WEB/node"
    cmake -S "$SRC/tests/web/probe" -B "$WEB/probe" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/toolchains/emscripten.cmake" \
      -DTAVIK_WEB_PREFIX="$WEB/deps/prefix" >"$WEB/probe-configure.log" 2>&1 || {
      cat "$WEB/probe-configure.log"
      exit 1
    }
    cmake --build "$WEB/probe" -j "$JOBS"
    ;;
  page)
    # Any check's FAIL, or emscripten's abort, ends the run at once. Timings
    # (milliseconds since each load began) are in the log.
    node "$SRC/tools/web/browser.mjs" --node-dir "$WEB/node" --serve "$WEB/probe" --open probe.html \
      --log "$WEB/probe-console.log" --timeout 120 \
      --fail '^probe: [a-z0-9-]+ FAIL|^Aborted|RuntimeError' \
      --wait '^probe: idbfs-load ok 0 earlier' \
      --wait '^probe: ready, [0-9]+ checks done, 0 failed' \
      --press Space \
      --wait '^probe: all [0-9]+ checks done, 0 failed' \
      --screenshot "$WEB/probe.png" \
      --reload \
      --wait '^probe: idbfs-load ok 1 earlier' \
      --wait '^probe: ready, [0-9]+ checks done, 0 failed'
    ;;
  node)
    ctest --test-dir "$WEB/probe" --output-on-failure
    ;;
  *)
    echo "usage: probe.sh build|page|node WEB SOURCE" >&2
    exit 2
    ;;
esac
