#!/usr/bin/env bash
# deps.sh — the framework's libraries for the browser: libogg, libvorbis
# (with vorbisfile), libdeflate, lodepng and FreeType, and GoogleTest for the
# unit suite under node, each built with Debian's
# emscripten from Debian's own source package into OUT/prefix as a static
# library, with its headers and a pkg-config file.
#
#   tools/web/deps.sh OUT
#
# Debian ships these libraries for the machine only, and emscripten's own
# ports would download theirs, so the sources come the way Debian's do:
# `apt-get source` through a deb-src list of our own (OUT/apt/), made from the
# Debian archives the machine already uses, with apt's lists and cache kept
# there too; the machine's apt configuration is never touched, and no root is
# needed. A library whose stamp (OUT/prefix/stamps/NAME: its version and the
# recipe's) is there is not built again: a fresh build tree builds them once.
# Prints what it built and how long each took.
set -euo pipefail
shopt -s inherit_errexit

OUT="${1:?usage: deps.sh OUT}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOOLCHAIN="$HERE/../../cmake/toolchains/emscripten.cmake"
PREFIX="$OUT/prefix"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Raised whenever a recipe below changes what it builds: every stamp with
# another number is built again.
RECIPE=1
# The libraries in the order they build (libvorbis needs libogg).
LIBRARIES=(libogg libvorbis libdeflate lodepng freetype googletest)

# emcc's JavaScript optimizer needs Debian's acorn; a node that is not
# Debian's does not look in /usr/share/nodejs by itself.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

log() { printf '[web deps] %s\n' "$*" >&2; }
die() {
  log "$*"
  exit 1
}

for tool in emcc emar cmake apt-get dpkg-source flock; do
  command -v "$tool" >/dev/null || die "$tool is missing (./tavik deps installs the packages)"
done

# One build at a time per OUT (two ctest runs may share a build tree).
exec 9>"$OUT/.lock"
flock 9

stamp_of() { printf '%s/stamps/%s\n' "$PREFIX" "$1"; }
built() { [ -f "$(stamp_of "$1")" ] && [ "$(cut -d' ' -f2 "$(stamp_of "$1")")" = "r$RECIPE" ]; }

wanted=()
for lib in "${LIBRARIES[@]}"; do built "$lib" || wanted+=("$lib"); done
if ((${#wanted[@]} == 0)); then
  log "all built: $(cd "$PREFIX/stamps" && for l in "${LIBRARIES[@]}"; do printf '%s %s  ' "$l" "$(cut -d' ' -f1 "$l")"; done)"
  exit 0
fi

total=$SECONDS

# --- sources -------------------------------------------------------------------
# A deb-src line for each Debian archive the machine's apt already reads
# (its mirror, suites and components as apt itself reports them).
APT="$OUT/apt"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/parts"
keyring=""
[ -f /usr/share/keyrings/debian-archive-keyring.gpg ] && keyring="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
apt-get indextargets --format '$(ORIGIN)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)' 'Identifier: Packages' |
  sort -u | awk -F'|' -v key="$keyring" '$1 == "Debian" { print "deb-src " key $2 " " $3 " " $4 }' >"$APT/sources.list"
[ -s "$APT/sources.list" ] || die "apt reads no Debian archive on this machine: no sources to take"
APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/parts"
  -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache")
log "reading the source lists of: $(cut -d' ' -f3- "$APT/sources.list" | sed 's/^\[[^]]*\] //' | paste -sd, -)"
apt-get "${APT_OPTS[@]}" -qq update >"$APT/update.log" 2>&1 || {
  cat "$APT/update.log" >&2
  die "apt-get update of the source lists failed"
}

# Downloads and unpacks source package $1 into OUT/src/$1; prints its tree.
fetch() {
  local dl="$OUT/src/$1"
  rm -rf "$dl"
  mkdir -p "$dl"
  # As root apt downloads as its own user, who must be able to write here.
  if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$dl"; fi
  (cd "$dl" && apt-get "${APT_OPTS[@]}" -qq source --download-only "$1") >"$dl/fetch.log" 2>&1 || {
    cat "$dl/fetch.log" >&2
    die "apt-get source $1 failed"
  }
  local dsc
  dsc="$(ls "$dl"/*.dsc)"
  # apt has checked the files against the archive's signed lists; dpkg-source
  # only warns that it has no keyring of its own for the uploader.
  (cd "$dl" && dpkg-source -x "$(basename "$dsc")" tree) >>"$dl/fetch.log" 2>&1 || {
    cat "$dl/fetch.log" >&2
    die "dpkg-source could not unpack $dsc"
  }
  printf '%s\n' "$dl/tree"
}

version_of() { sed -n 's/^Version: //p' "$OUT/src/$1"/*.dsc; }

# --- recipes -------------------------------------------------------------------
CMAKE_OPTS=(-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX")

cmake_build() { # tree name [cmake options...]
  local tree="$1" build="$OUT/build/$2"
  rm -rf "$build"
  cmake -S "$tree" -B "$build" "${CMAKE_OPTS[@]}" "${@:3}" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
    tail -n 40 "$build.log" >&2
    die "$2 did not build (all of it in $build.log)"
  }
}

# pkg-config file $1.pc with version $2, for the two libraries whose own
# install step is not used.
write_pc() {
  mkdir -p "$PREFIX/lib/pkgconfig"
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1, built with emscripten from Debian's source package
Version: $2
Libs: -L\${libdir} -l${1#lib}
Cflags: -I\${includedir}
EOF
}

build_libogg() {
  cmake_build "$1" libogg -DINSTALL_DOCS=OFF
}

build_libvorbis() {
  cmake_build "$1" libvorbis
}

# libdeflate 1.14 builds with its own Makefile; only the static library is wanted.
build_libdeflate() {
  make -C "$1" -j "$JOBS" CC=emcc AR=emar CFLAGS="-O2" libdeflate.a >"$OUT/build/libdeflate.log" 2>&1 || {
    tail -n 40 "$OUT/build/libdeflate.log" >&2
    die "libdeflate did not build"
  }
  install -D -m 0644 "$1/libdeflate.a" "$PREFIX/lib/libdeflate.a"
  install -D -m 0644 "$1/libdeflate.h" "$PREFIX/include/libdeflate.h"
  write_pc libdeflate "$2"
}

# lodepng is one source file, built as Debian builds it (C++, no options).
build_lodepng() {
  local obj="$OUT/build/lodepng.o"
  em++ -O2 -c "$1/lodepng.cpp" -o "$obj" >"$OUT/build/lodepng.log" 2>&1 || {
    cat "$OUT/build/lodepng.log" >&2
    die "lodepng did not build"
  }
  rm -f "$PREFIX/lib/liblodepng.a"
  mkdir -p "$PREFIX/lib"
  emar rcs "$PREFIX/lib/liblodepng.a" "$obj"
  install -D -m 0644 "$1/lodepng.h" "$PREFIX/include/lodepng.h"
  write_pc lodepng "$2"
}

# FreeType with none of its optional helpers: the framework hands it whole
# font files (no zlib, bzip2 or brotli streams) and draws no colour glyphs
# (no libpng) nor shapes text (no HarfBuzz). Its own install writes
# freetype2.pc.
build_freetype() {
  cmake_build "$1" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# GoogleTest without GoogleMock (the suite uses none) and without threads
# (the suite runs on one); its own install writes GTestConfig.cmake.
build_googletest() {
  cmake_build "$1" googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
}

mkdir -p "$OUT/build" "$PREFIX/stamps"
for lib in "${wanted[@]}"; do
  start=$SECONDS
  tree="$(fetch "$lib")"
  version="$(version_of "$lib")"
  "build_$lib" "$tree" "$version"
  printf '%s r%s\n' "$version" "$RECIPE" >"$(stamp_of "$lib")"
  log "built $lib $version in $((SECONDS - start)) s"
done
log "fetched and built ${wanted[*]} into $PREFIX in $((SECONDS - total)) s"
