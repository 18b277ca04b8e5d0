#!/usr/bin/env bash
# deps.sh — the libraries a Windows program of the framework links, built
# statically with mingw-w64 from Debian's own source packages.
#
#   tools/windows/deps.sh OUT
#
# OUT/prefix   include/, lib/*.a and lib/pkgconfig/: what the toolchain file
#              (cmake/toolchains/mingw-w64-x86_64.cmake) finds, with
#              -DTAVIK_WINDOWS_DEPS=OUT
# OUT/sources  the source packages as apt-get downloads them, by release
#              (kept, so a rebuild needs no network)
# OUT/build    each package's build folder and log (NAME.log)
# OUT/apt      apt's lists for this script's own deb-src entries
#
# A package is built only when its stamp, OUT/prefix/share/tavik-deps/NAME
# (its name, version and release), is missing or names another release than
# the table below: delete it, or OUT, to rebuild.
# The machine's apt configuration is left as it is: the deb-src entries, the
# lists they fetch and apt's caches all live in OUT/apt.
set -euo pipefail
shopt -s inherit_errexit

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"
MINGW=x86_64-w64-mingw32
MIRROR="${TAVIK_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

# The source packages, in build order (libvorbis finds libogg), each with the
# Debian release it comes from: the Linux build's own versions (bookworm),
# except OpenAL Soft, whose bookworm source cannot be downloaded; the next
# release's 1.24.2 can.
PACKAGES=(
  glfw3:bookworm
  libogg:bookworm
  libvorbis:bookworm
  openal-soft:trixie
  libdeflate:bookworm
  lodepng:bookworm
  freetype:bookworm
  googletest:bookworm
)
# Debian packages this script runs (the cross compiler, CMake, make,
# dpkg-source). ./tavik's PACKAGES installs them too.
HOST_PACKAGES=(g++-mingw-w64-x86-64-posix cmake make dpkg-dev xz-utils)

log() { printf '[windows-deps] %s\n' "$*" >&2; }

out="${1:-}"
[ -n "$out" ] || { echo "usage: tools/windows/deps.sh OUT" >&2; exit 2; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
prefix="$out/prefix"
stamps="$prefix/share/tavik-deps"
apt_dir="$out/apt"

# The packages to build: those without a stamp, or with one from another
# release than the table names.
missing_stamps() {
  local entry name version suite
  for entry in "${PACKAGES[@]}"; do
    suite=""
    [ ! -f "$stamps/${entry%%:*}" ] || read -r name version suite <"$stamps/${entry%%:*}"
    [ "$suite" = "${entry#*:}" ] || printf '%s\n' "$entry"
  done
}

# The common case, with no lock and no network: everything is built.
[ -n "$(missing_stamps)" ] || exit 0

# One build at a time per OUT (two test runs, or a test and ./tavik).
exec 9>"$out/.lock"
flock 9
todo="$(missing_stamps)"
[ -n "$todo" ] || exit 0

install_host_packages() {
  local missing=() p
  for p in "${HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
install_host_packages

# apt, pointed at this script's own sources and state: the machine's sources,
# lists and caches are neither read nor written.
APT=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
)
# As root apt downloads as the user _apt, who may not write into OUT.
[ "$(id -u)" != 0 ] || APT+=(-o "APT::Sandbox::User=root")

apt_ready=""
apt_update() {
  [ -z "$apt_ready" ] || return 0
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg suite
  : >"$apt_dir/sources.list"
  for suite in bookworm trixie; do
    echo "deb-src [signed-by=$keyring] $MIRROR $suite main" >>"$apt_dir/sources.list"
  done
  log "apt-get update (the deb-src entries in $apt_dir)"
  apt-get "${APT[@]}" update -qq
  apt_ready=1
}

# Downloads NAME from SUITE into OUT/sources/SUITE/NAME once; sets dsc to its .dsc.
fetch() {
  local name="$1" suite="$2" dir="$out/sources/$2/$1"
  dsc="$(compgen -G "$dir/${name}_*.dsc" || true)"
  if [ -z "$dsc" ]; then
    apt_update
    rm -rf "$dir.part"
    mkdir -p "$dir.part"
    (cd "$dir.part" && apt-get "${APT[@]}" source --download-only -qq "$name/$suite" >/dev/null)
    rm -rf "$dir"
    mv "$dir.part" "$dir"
    dsc="$(compgen -G "$dir/${name}_*.dsc")"
  fi
}

# CMake with the toolchain file, into the prefix: configure, build, install.
cmake_package() {
  local src="$1" build="$2"
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DTAVIK_WINDOWS_DEPS="$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build "$build" -j "$JOBS"
  cmake --install "$build"
}

# Each package's build, in its unpacked source folder ($1), version $2.
build_glfw3() {
  cmake_package "$1" "$1/../build" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
}

build_libogg() {
  cmake_package "$1" "$1/../build" -DINSTALL_DOCS=OFF
}

build_libvorbis() {
  cmake_package "$1" "$1/../build"
}

build_openal-soft() {
  # The static library takes fmt's objects through $<BUILD_LOCAL_INTERFACE>,
  # which is CMake 3.26's; Debian 12 has 3.25. The same done by hand: fmt's
  # objects and headers for that library alone, and nothing in its exports.
  local cml="$1/CMakeLists.txt"
  grep -q '^ *\$<BUILD_LOCAL_INTERFACE:alsoft::fmt>)$' "$cml" ||
    { echo "no \$<BUILD_LOCAL_INTERFACE:alsoft::fmt> line to mend in $cml" >&2; return 1; }
  # shellcheck disable=SC2016 # CMake's own $<...> and ${...}, kept as they are
  sed -i 's|^ *\$<BUILD_LOCAL_INTERFACE:alsoft::fmt>)$|)\
    target_sources(${IMPL_TARGET} PRIVATE $<TARGET_OBJECTS:alsoft.fmt>)\
    target_include_directories(${IMPL_TARGET} PRIVATE $<TARGET_PROPERTY:alsoft.fmt,INTERFACE_INCLUDE_DIRECTORIES>)|' "$cml"
  # Windows' own outputs (WASAPI first, DirectSound, WinMM) and the null and
  # wave writer that the tests select; no programs, data files or sample
  # configuration, nothing that needs a DLL.
  cmake_package "$1" "$1/../build" -DLIBTYPE=STATIC -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF \
    -DALSOFT_TESTS=OFF -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF \
    -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF \
    -DALSOFT_UPDATE_BUILD_VERSION=OFF -DALSOFT_BACKEND_PIPEWIRE=OFF -DALSOFT_BACKEND_PULSEAUDIO=OFF \
    -DALSOFT_BACKEND_JACK=OFF -DALSOFT_BACKEND_PORTAUDIO=OFF -DALSOFT_BACKEND_SDL2=OFF \
    -DALSOFT_REQUIRE_WASAPI=ON -DALSOFT_REQUIRE_WINMM=ON
}

build_libdeflate() {
  # Upstream's Makefile names a static library for Windows libdeflatestatic.lib,
  # which -ldeflate does not find: it is installed as libdeflate.a.
  local src="$1" upstream="${2%-*}"
  make -C "$src" -j "$JOBS" CC="$MINGW-gcc-posix" AR="$MINGW-gcc-ar-posix" libdeflatestatic.lib
  install -d "$prefix/include" "$prefix/lib/pkgconfig"
  install -m644 "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  install -m644 "$src/libdeflate.h" "$prefix/include/"
  sed -e "s|@PREFIX@|$prefix|" -e "s|@LIBDIR@|$prefix/lib|" -e "s|@INCDIR@|$prefix/include|" \
    -e "s|@VERSION@|$upstream|" "$src/libdeflate.pc.in" >"$prefix/lib/pkgconfig/libdeflate.pc"
}

build_lodepng() {
  # Debian builds the one source file into a library with lodepng's default
  # features; so does this, as a static one.
  local src="$1"
  "$MINGW-g++-posix" -O2 -c "$src/lodepng.cpp" -o "$src/lodepng.o"
  rm -f "$src/liblodepng.a"
  "$MINGW-gcc-ar-posix" rcs "$src/liblodepng.a" "$src/lodepng.o"
  install -d "$prefix/include" "$prefix/lib/pkgconfig"
  install -m644 "$src/liblodepng.a" "$prefix/lib/"
  install -m644 "$src/lodepng.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/lodepng.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: lodepng
Description: PNG encoder and decoder
Version: ${2%-*}
Libs: -L\${libdir} -llodepng
Cflags: -I\${includedir}
EOF
}

build_freetype() {
  # The fonts the framework reads are plain TrueType and OpenType files:
  # no compressed fonts, no PNG glyphs, no shaping library, so nothing
  # beyond FreeType itself is linked.
  cmake_package "$1" "$1/../build" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_googletest() {
  # For the unit suite built for Windows (tests/windows/unit.sh): GoogleTest
  # alone, without GoogleMock, which no test uses.
  cmake_package "$1" "$1/../build" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
}

started=$SECONDS
mkdir -p "$stamps" "$out/build"
for entry in $todo; do
  name="${entry%%:*}"
  suite="${entry#*:}"
  fetch "$name" "$suite"
  version="$(sed -n 's/^Version: //p' "$dsc" | head -n1)"
  version="${version#*:}"  # the epoch is no part of the folder's name
  work="$out/build/$name"
  buildlog="$out/build/$name.log"
  log "building $name $version ($suite)"
  rm -rf "$work"
  mkdir -p "$work"
  # A subshell of its own, not a condition, so that any failing step stops it.
  set +e
  (
    set -e
    dpkg-source --no-copy -x "$dsc" "$work/src"
    "build_$name" "$work/src" "$version"
  ) >"$buildlog" 2>&1
  status=$?
  set -e
  if [ "$status" != 0 ]; then
    log "$name failed; the end of $buildlog:"
    tail -n 40 "$buildlog" >&2
    exit 1
  fi
  printf '%s %s %s\n' "$name" "$version" "$suite" >"$stamps/$name"
done
log "built in $((SECONDS - started)) s: $(cd "$stamps" && cat -- * | cut -d' ' -f1,2 | tr '\n' ' ')"
