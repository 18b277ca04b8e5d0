#!/bin/sh
# add-to-menu.sh — puts the game of this folder into your desktop's menu, for
# you alone: its desktop entry, with the program's and the icon's full paths,
# into your applications folder. Run it again after moving the folder.
#
#   ./add-to-menu.sh            adds (or updates) the entry
#   ./add-to-menu.sh --remove   takes it out again
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
name="@NAME@"
# The XDG rule: a relative XDG_DATA_HOME is ignored.
case "${XDG_DATA_HOME:-}" in
  /*) data="$XDG_DATA_HOME" ;;
  *) data="$HOME/.local/share" ;;
esac
entry="$data/applications/$name.desktop"

if [ "${1:-}" = --remove ]; then
  rm -f "$entry"
  echo "removed $entry"
  exit 0
fi

# The program's path as a desktop entry's Exec wants it: quoted, with \ " ` $
# escaped, every backslash doubled again for the file, and % doubled.
program="$(printf '%s' "$here/@PROGRAM@" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"
icon="$(printf '%s' "$here/$name.png" | sed -e 's/\\/\\\\/g')"
mkdir -p "$data/applications"
EXEC="\"$program\"" ICON="$icon" awk '
  /^Exec=/ { print "Exec=" ENVIRON["EXEC"]; next }
  /^Icon=/ { print "Icon=" ENVIRON["ICON"]; next }
  { print }' "$here/$name.desktop" >"$entry.part"
mv "$entry.part" "$entry"
echo "added $entry"
