#!/bin/sh
# Rebuilds the sound effects and music from tools/make_sounds.cpp and its
# parts (sound_*.cpp, music_*.cpp): Test Game 550 ("Internet", and the standard
# screens' menu sounds into data/audio) and Star Sweeper 551 ("Sweeper").
# usage: tools/make_sounds.sh [550|551]   (both when no game is named)
# Needs g++ and oggenc (Debian: g++, vorbis-tools). Output is deterministic;
# each Ogg gets a fixed stream serial (the game number) so it is reproducible
# too.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin_dir="${BUILD_DIR:-$root/build/tools}"
cxx="${CXX:-g++}"
games="${1:-550 551}"

mkdir -p "$bin_dir"
"$cxx" -std=c++17 -O2 -Wall -Wextra -o "$bin_dir/make_sounds" "$here/make_sounds.cpp" \
  "$here"/sound_*.cpp "$here"/music_*.cpp

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

for game in $games; do
  case "$game" in
    550)
      out="$root/games/test_game/data/audio"
      mkdir -p "$out" "$root/data/audio"
      "$bin_dir/make_sounds" framework "$root/data/audio"
      "$bin_dir/make_sounds" test_game "$out" "$tmp/music.wav"
      oggenc -Q -q 4 --serial 550 -t "Internet" -o "$out/Internet.ogg" "$tmp/music.wav"
      ;;
    551)
      out="$root/games/star_sweeper/data/audio"
      mkdir -p "$out"
      "$bin_dir/make_sounds" star_sweeper "$out" "$tmp/music.wav"
      oggenc -Q -q 4 --serial 551 -t "Sweeper" -o "$out/Sweeper.ogg" "$tmp/music.wav"
      ;;
    *)
      echo "make_sounds.sh: no sounds for game $game (550 or 551)" >&2
      exit 2
      ;;
  esac
  echo "wrote:"
  ls -l "$out"
done
