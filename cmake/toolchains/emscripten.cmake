# Debian's emscripten (package emscripten, 3.1.6), used as it is installed:
# its own toolchain file, with two things it gets wrong on this machine put
# right.
#
#   cmake -S DIR -B OUT -DCMAKE_TOOLCHAIN_FILE=<this file>
#
# - Programs run under node (CMAKE_CROSSCOMPILING_EMULATOR, which ctest and
#   try_run use) with --no-experimental-fetch: 3.1.6's output fetches its .wasm
#   when fetch exists, and node's fetch takes no file path. Debian's own file
#   would pass --experimental-wasm-threads, which node 20 refuses (exit 9), so
#   every size check would read 9.
# - emcc's JavaScript optimizer needs Debian's acorn (node-acorn), which a node
#   that is not Debian's does not look for: NODE_PATH names it, at configure
#   time here and at link time through the linker launcher.

set(TAVIK_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Debian's emscripten")
set(TAVIK_NODE_PATH /usr/share/nodejs CACHE PATH "Where Debian's node modules (acorn) live")
find_program(TAVIK_NODE NAMES node nodejs REQUIRED)

set(CMAKE_CROSSCOMPILING_EMULATOR "${TAVIK_NODE};--no-experimental-fetch"
    CACHE STRING "How programs built here run on the build machine")
include(${TAVIK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

set(ENV{NODE_PATH} ${TAVIK_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${TAVIK_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${TAVIK_NODE_PATH})
