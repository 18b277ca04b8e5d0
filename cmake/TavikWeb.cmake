# TavikWeb.cmake — the framework and its games built with Debian's emscripten
# for the browser (docs/Web.md). Included by CMakeLists.txt when the toolchain
# is cmake/toolchains/emscripten.cmake:
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake \
#         -DTAVIK_WEB_PREFIX=<tools/web/deps.sh's OUT>/prefix
#
# It gives the targets the desktop build finds with pkg-config and
# find_package (PkgConfig::GLFW, PkgConfig::OPENAL, OpenGL::GL, ...) under the
# same names, so the rest of CMakeLists.txt reads the same: GLFW, OpenGL and
# OpenAL are emscripten's own (WebGL 2 and WebAudio), the decoders the static
# libraries tools/web/deps.sh built from Debian's sources. Every program gets
# its page (tavik_web_page, called by tavik_game_data).

set(TAVIK_WEB_PREFIX "" CACHE PATH "The libraries tools/web/deps.sh built (its OUT/prefix)")
if(NOT EXISTS "${TAVIK_WEB_PREFIX}/lib/pkgconfig/freetype2.pc")
  message(FATAL_ERROR "TAVIK_WEB_PREFIX (${TAVIK_WEB_PREFIX}) holds no libraries: run tools/web/deps.sh OUT "
                      "and name OUT/prefix")
endif()
# Only the prefix's pkg-config files, never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${TAVIK_WEB_PREFIX}/lib/pkgconfig)
list(APPEND CMAKE_FIND_ROOT_PATH ${TAVIK_WEB_PREFIX})
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
set(LODEPNG_LIB ${TAVIK_WEB_PREFIX}/lib/liblodepng.a)
target_include_directories(PkgConfig::DEFLATE INTERFACE ${TAVIK_WEB_PREFIX}/include)

# The browser's devices and its WebGL 2 context through emscripten's GLFW;
# its fixed-function emulation draws the renderer's calls; WebAudio plays
# OpenAL's sources.
add_library(PkgConfig::GLFW INTERFACE IMPORTED)
target_link_options(PkgConfig::GLFW INTERFACE -sUSE_GLFW=3)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sLEGACY_GL_EMULATION=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)

# The rooms that talk to the browser: the page's own devices and frames
# (src/platform/web/) and the system's part (src/platform/os/web/: the
# players' files in IndexedDB, fetch, the home folder's lock). Files and the
# clock stay POSIX (os/posix/), as emscripten gives them; the desktop's
# sockets, pad reading and frame wait are left out.
set(TAVIK_WEB_ROOMS src/platform/web src/platform/os/web)
set(TAVIK_WEB_LEFT_OUT src/platform/os/posix/net.cpp src/platform/glfw/devices.cpp
    src/platform/glfw/present.cpp src/platform/os/posix/home.cpp
    src/platform/os/posix/build_id.cpp)

# What every program links with:
# - ASYNCIFY: the loop stays the loop (src/shell/loop.cpp) and gives the
#   browser its turn at each rendered frame, each rest and each fetch
#   (docs/Web.md says why this rather than emscripten_set_main_loop);
# - the static tables need 128 MB from the start; more may come;
# - IndexedDB for the players' files.
set(TAVIK_WEB_LINK -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1
    -sTOTAL_STACK=1048576 -lidbfs.js -sFORCE_FILESYSTEM=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/../tools/web/pre.js")

# tavik_web_page(<target> <number> <data folder>): the program as a page,
# <target>.html (+ .js, .wasm, .data), its Data/<number>/ preloaded where an
# installed game's data lies (/usr/share/games/<target>/Data/<number>), so
# the game takes the player's data folder for its files
# (/home/web_user/.local/share/<title>, kept in IndexedDB: src/platform/os/web/).
set(TAVIK_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/../tools/web/page.html CACHE FILEPATH "The page a game's program is put in")
function(tavik_web_page target number data)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  # The program's path, as an installed game's: the home folder's rules
  # (core/home_folder.cpp) find its data and choose the player's folder.
  set(where ${CMAKE_CURRENT_BINARY_DIR}/${target}.where.js)
  file(GENERATE OUTPUT ${where} CONTENT "Module[\"thisProgram\"] = \"/usr/games/${target}\";\n")
  target_link_options(${target} PRIVATE ${TAVIK_WEB_LINK} "SHELL:--pre-js ${where}" "SHELL:--shell-file ${TAVIK_WEB_SHELL}"
                      -sMINIFY_HTML=0
                      "SHELL:--preload-file ${data}@/usr/share/games/${target}/Data/${number}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TAVIK_WEB_SHELL})
endfunction()
