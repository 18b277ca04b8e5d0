#!/bin/sh
# Remakes every file of Star Sweeper's data folder, games/star_sweeper/data:
# the sprite sheet (make_sweeper_images), the title logo (new_game/title_logo.py, from
# the Test Game's logo and font), and the sound effects and music
# (make_sounds.sh 551).
# usage: tools/make_sweeper.sh [previewdir]
# Needs what make_images and make_sounds.sh need, and python3.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out="$root/games/star_sweeper/data"
tools_build="${TOOLS_BUILD_DIR:-$root/build-tools}"

mkdir -p "$out/audio"
cmake -S "$here" -B "$tools_build" >/dev/null
cmake --build "$tools_build" --target make_sweeper_images >/dev/null
"$tools_build/make_sweeper_images" "$out" ${1:+"$1"}
python3 - "$root" "$out/logo.png" <<'PY'
import os
import sys
root, out = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(root, "tools", "new_game"))
from title_logo import make_logo
make_logo(root, "Star Sweeper", out)
PY
"$here/make_sounds.sh" 551
