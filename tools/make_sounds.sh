#!/bin/sh
# Rebuilds Test Game 550's sound effects and music from tools/make_sounds.cpp
# and its parts (sound_*.cpp, music_*.cpp).
# Needs g++ and oggenc (Debian: g++, vorbis-tools). Output is deterministic;
# the Ogg gets a fixed stream serial so it is reproducible too.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out="$root/data/Data/550/audio"
bin_dir="${BUILD_DIR:-$root/build/tools}"
cxx="${CXX:-g++}"

mkdir -p "$bin_dir" "$out"
"$cxx" -std=c++17 -O2 -Wall -Wextra -o "$bin_dir/make_sounds" "$here/make_sounds.cpp" \
  "$here"/sound_*.cpp "$here"/music_*.cpp

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

"$bin_dir/make_sounds" "$out" "$tmp/music.wav"
oggenc -Q -q 4 --serial 550 -t "Internet" -o "$out/Internet.ogg" "$tmp/music.wav"

echo "wrote:"
ls -l "$out"
