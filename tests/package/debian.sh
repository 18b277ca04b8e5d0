#!/usr/bin/env bash
# A game's Debian package: its control fields (the version from package.ini;
# Debian's own library packages as dependencies, no copies of them), its files
# (the program in /usr/games, the data in /usr/share/games/<name>/, the menu
# entry, the icons, the manual page, the documents, all of them root's), and
# lintian without errors. Unpacked under a folder of its own as dpkg would
# lay it out, the program reads its data from share/games beside its games/
# and keeps the player's files in $XDG_DATA_HOME/<title>/, and its window's
# icon is the packaged 128-pixel icon, pixel for pixel; Star Sweeper reads
# its credits, a text file of its data, through the file calls.
#
#   debian.sh DIST GAME SRC_DIR    (DIST: where package.build put the packages)
DIST="$1"
GAME="$2"
source "$3/tests/e2e/lib/common.bash" "" "$3"

describe() { python3 "$SRC_DIR/tools/package/package.py" --describe "$GAME" | sed -n "s/^$1\t//p"; }
NAME="$(describe name)"
NUMBER="$(describe number)"
GAME_TITLE="$(describe title)"
DEB="$DIST/$(describe deb)"
[ -f "$DEB" ] || fail "no package $DEB"

# ---------------------------------------------------------------- control fields
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = "$NAME" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$(describe version)" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "$(describe maintainer)" ] || fail "Maintainer: $(field Maintainer)"
# Read whole: a reader that stops early would leave dpkg-deb's temporary folder behind.
description="$(field Description)"
[ "${description%%$'\n'*}" = "$(describe summary)" ] || fail "Description: $description"
depends="$(field Depends)"
for p in libc6 libstdc++6 libgl1 libglfw3 libopenal1 libvorbisfile3 libvorbis0a libogg0 liblodepng0 libdeflate0 libfreetype6; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends lacks $p: $depends"
done

# ---------------------------------------------------------------- files
dpkg-deb -c "$DEB" >"$WORK/contents"
awk '$2 != "root/root"' "$WORK/contents" | grep . && fail "files not owned by root"
files="$(awk '{print $6}' "$WORK/contents")"
for f in "./usr/games/$NAME" "./usr/share/games/$NAME/Data/$NUMBER/logo.png" \
  "./usr/share/games/$NAME/Data/$NUMBER/entplain.png" "./usr/share/applications/$NAME.desktop" \
  "./usr/share/doc/$NAME/copyright" "./usr/share/doc/$NAME/changelog.gz" "./usr/share/doc/$NAME/README" \
  "./usr/share/man/man6/$NAME.6.gz"; do
  grep -qxF -- "$f" <<<"$files" || fail "the package has no $f"
done
for side in 16 32 48 64 128 256; do
  grep -qxF "./usr/share/icons/hicolor/${side}x${side}/apps/$NAME.png" <<<"$files" || fail "no ${side}-pixel icon"
done
grep "^-rwxr-xr-x .* \./usr/games/$NAME$" "$WORK/contents" >/dev/null || fail "the program is not executable"
grep -v '^\./usr/\(games\|share\)/' <<<"$files" | grep -v '^\./\(usr/\)\?$' && fail "files outside /usr/games and /usr/share"
grep '\.so\(\.[0-9]*\)*$' <<<"$files" && fail "the package carries a library of its own"
# The same data as the archive of the same build.
archive="$DIST/$(describe archive)"
diff <(sed -n "s|^\./usr/share/games/$NAME/Data/|Data/|p" <<<"$files" | grep -v '/$' | sort) \
  <(tar -tzf "$archive" | sed -n 's|^[^/]*/Data/|Data/|p' | grep -v '/$' | sort) >&2 ||
  fail "the package's data differ from the archive's"

# ---------------------------------------------------------------- lintian
lintian --fail-on error "$DEB" >"$WORK/lintian.txt" 2>&1 || { cat "$WORK/lintian.txt" >&2; fail "lintian found errors"; }
grep '^E:' "$WORK/lintian.txt" && fail "lintian found errors"

# ---------------------------------------------------------------- laid out and played
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
dynamic="$(readelf -d "$ROOT/usr/games/$NAME")"
[[ "$dynamic" != *PATH* ]] || fail "the installed program has a run path"
entry="$ROOT/usr/share/applications/$NAME.desktop"
for kv in "Name=$GAME_TITLE" "Exec=$NAME" "Icon=$NAME" "Type=Application" "StartupWMClass=$GAME_TITLE"; do
  grep -qxF "$kv" "$entry" || fail "the menu entry lacks $kv"
done
mkdir "$WORK/elsewhere" "$WORK/home"
LOG="$WORK/out.log"
(cd "$WORK/elsewhere" && exec env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" \
  PATH=/usr/bin:/bin ALSOFT_DRIVERS=null "$ROOT/usr/games/$NAME" >"$LOG" 2>&1) &
GAME_PID=$!
FOLDER="$WORK/data/$(describe player_folder)"
wait_for_log "> Home Folder '$FOLDER'$"
wait_for_log "> Data Folder '$ROOT/usr/share/games/$NAME/Data/$NUMBER/'$"
# The game reads its own data files through the file calls by the names it
# uses in build/ (Star Sweeper's credits: Data/551/credits.txt), from where it
# is installed, though the home folder is the player's.
if [ "$GAME" = star_sweeper ]; then
  [ -f "$ROOT/usr/share/games/$NAME/Data/$NUMBER/credits.txt" ] || fail "the package has no Data/$NUMBER/credits.txt"
  wait_for_log "> Star Sweeper: [0-9]* credit lines from Data/$NUMBER/credits.txt$"
fi
! grep -q "cannot be read" "$LOG" || fail "a data file of the game's own was not read: $(grep "cannot be read" "$LOG")"
wait_loaded
xprop -id "$GAME_WINDOW" -f _NET_WM_ICON 32c _NET_WM_ICON >"$WORK/icon.txt" || fail "no icon on the window"
python3 - "$WORK/icon.txt" "$ROOT/usr/share/icons/hicolor/128x128/apps/$NAME.png" <<'PY' ||
import re, sys
import pngio
words = [int(v) for v in re.findall(r"\d+", open(sys.argv[1]).read().split("=", 1)[1])]
squares, at = {}, 0
while at + 2 <= len(words):
    w, h = words[at], words[at + 1]
    squares[w] = words[at + 2:at + 2 + w * h]
    at += 2 + w * h
assert sorted(squares) == [16, 32, 48, 64, 128], sorted(squares)
png = pngio.read_png(sys.argv[2])
px = png.rgba()
# The window's icon is ARGB words; the file is RGBA bytes. A clear pixel's colour is nothing.
want = [(px[i + 3] << 24 | px[i] << 16 | px[i + 1] << 8 | px[i + 2]) if px[i + 3] else 0 for i in range(0, len(px), 4)]
got = [v if v >> 24 else 0 for v in squares[128]]
assert sum(v >> 24 > 128 for v in got) > 128 * 128 // 20, "an almost empty icon"
differ = sum(a != b for a, b in zip(got, want))
assert differ == 0, "%d of the 128 x 128 pixels differ" % differ
PY
  fail "the window's icon is not the packaged one"
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
[ "$(stat -c %s "$FOLDER/Settings.sav" 2>/dev/null)" = 4496 ] || fail "no Settings.sav in $FOLDER"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "files in the working folder"
[ -z "$(find "$ROOT" -newer "$DEB" -type f)" ] || fail "files written under the installed folders"
echo "$NAME's Debian package: ok"
