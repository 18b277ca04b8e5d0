#!/usr/bin/env bash
# A game's archive as a player gets it: unpacked into an unrelated folder (a
# name with a space and an ampersand) that the player cannot write to. Every
# library the program needs is in the archive or on the short list of the
# base system; started by another user (when the test runs as root) from
# another working folder with a fresh HOME, the game shows its title menu,
# with its icon and title on the window; a screenshot taken, an option
# changed and the game quit, the screenshot and Settings.sav are in the
# player's data folder, and nothing was written into the archive's folder,
# the working folder or anywhere else in HOME; Star Sweeper reads its credits,
# a text file of its data, through the file calls. The menu entry that
# add-to-menu.sh installs names the program and the icon by their full paths.
#
#   archive.sh DIST GAME SRC_DIR    (DIST: where package.build put the packages)
DIST="$1"
GAME="$2"
source "$3/tests/e2e/lib/common.bash" "" "$3"

describe() { python3 "$SRC_DIR/tools/package/package.py" --describe "$GAME" | sed -n "s/^$1\t//p"; }
PROGRAM="$(describe program)"
NUMBER="$(describe number)"
GAME_TITLE="$(describe title)"
NAME="$(describe name)"
ARCHIVE="$DIST/$(describe archive)"
TOP="$PROGRAM-$(describe version)"
[ -f "$ARCHIVE" ] || fail "no archive $ARCHIVE"

# ---------------------------------------------------------------- what is in it
members="$(tar -tzf "$ARCHIVE")"
for m in "$TOP/$PROGRAM" "$TOP/Data/$NUMBER/logo.png" "$TOP/Data/$NUMBER/entplain.png" "$TOP/lib/" \
  "$TOP/licenses/" "$TOP/$NAME.desktop" "$TOP/$NAME.png" "$TOP/README.txt" "$TOP/add-to-menu.sh"; do
  grep -qxF -- "$m" <<<"$members" || fail "the archive has no $m"
done
grep -v "^$TOP/" <<<"$members" && fail "the archive has files outside $TOP/"
if grep "^$TOP/Data/[^/]" <<<"$members" | grep -qv "^$TOP/Data/$NUMBER/"; then
  fail "the archive carries another game's data"
fi

# ---------------------------------------------------------------- unpacked, read-only
chmod 755 "$WORK"
PLACE="$WORK/Games & More"
mkdir "$PLACE"
tar -xzf "$ARCHIVE" -C "$PLACE"
DIR="$PLACE/$TOP"
chmod -R a-w "$PLACE"
# Root writes into any folder: the game runs as another user then, which
# also shows that any user can run it.
RUNNER=()
if [ "$(id -u)" = 0 ]; then RUNNER=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
PLAYER_HOME="$WORK/home"
ELSEWHERE="$WORK/elsewhere"
mkdir -m 755 "$PLAYER_HOME" "$ELSEWHERE"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$PLAYER_HOME" "$ELSEWHERE"
snapshot() { (cd "$DIR" && find . -printf '%p %y %s %m %T@\n' | sort | md5sum); }
before="$(snapshot)"

# Every library it loads is in the archive, or part of the base system.
[ "$(readelf -d "$DIR/$PROGRAM" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')" = '$ORIGIN/lib' ] ||
  fail "the program does not look for its libraries in lib/"
python3 - "$SRC_DIR" "$DIR" <<'PY' || fail "libraries outside the archive and the base system"
import glob, os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "tools", "package"))
import package
folder = os.path.realpath(sys.argv[2])
program = glob.glob(os.path.join(folder, "*"))
bad = 0
for f in [p for p in program if os.path.isfile(p) and os.access(p, os.X_OK) and not p.endswith(".sh")] + \
        glob.glob(os.path.join(folder, "lib", "*.so*")):
    for soname, path in package.needed_libraries(f).items():
        if path and os.path.realpath(path).startswith(folder + "/"):
            continue
        if path and package.base_system(soname):
            continue
        print("%s needs %s (%s)" % (os.path.basename(f), soname, path or "not found"), file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
PY

# ---------------------------------------------------------------- played
LOG="$WORK/out.log"
(cd "$ELSEWHERE" && exec "${RUNNER[@]}" env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} HOME="$PLAYER_HOME" PATH=/usr/bin:/bin \
  ALSOFT_DRIVERS=null "$DIR/$PROGRAM" >"$LOG" 2>&1) &
GAME_PID=$!
FOLDER="$PLAYER_HOME/.local/share/$(describe player_folder)"
wait_for_log "> Home Folder '$FOLDER'$"
grep -qF "> Data Folder '$DIR/Data/$NUMBER/'" "$LOG" || fail "the log does not name the data folder"
# The game reads its own data files through the file calls by the names it
# uses in build/ (Star Sweeper's credits: Data/551/credits.txt), from where it
# is installed, though the home folder is the player's.
if [ "$GAME" = star_sweeper ]; then
  [ -f "$DIR/Data/$NUMBER/credits.txt" ] || fail "the package has no Data/$NUMBER/credits.txt"
  wait_for_log "> Star Sweeper: [0-9]* credit lines from Data/$NUMBER/credits.txt$"
fi
! grep -q "cannot be read" "$LOG" || fail "a data file of the game's own was not read: $(grep "cannot be read" "$LOG")"
first="$(grep '^ *[0-9]*> ' "$LOG" | grep -v '> Opened Window$\|> OpenAL' | sed -n 1p)"
[[ "$first" == *"> Home Folder '"* ]] || fail "the first lines after the window's do not name the home folder: $first"
wait_loaded

# The window shows the game: its title, its class (the desktop entry's
# StartupWMClass) and an icon (tests/package/debian.sh compares it with the
# packaged icon files).
class="$(xprop -id "$GAME_WINDOW" WM_CLASS | sed -n 's/.* = "\(.*\)", "\(.*\)"$/\2/p')"
[ "$class" = "$(sed -n 's/^StartupWMClass=//p' "$DIR/$NAME.desktop")" ] || fail "window class '$class'"
icon="$(xprop -id "$GAME_WINDOW" -f _NET_WM_ICON 32c _NET_WM_ICON)" || fail "cannot read the window's icon"
[[ "$icon" == *"= 16, 16, "* ]] || fail "the window has no icon"

press F10      # a screenshot, into the player's folder too
wait_for_log "Saving Image - .*  ~ $FOLDER/Screenshot_${NUMBER}_"
start=$SECONDS
until compgen -G "$FOLDER/Screenshot_${NUMBER}_*.png" >/dev/null; do
  ((SECONDS - start < E2E_LIMIT)) || fail "no screenshot in $FOLDER"
  sleep 0.1
done
press Right    # Start -> Options
press Return   # open the options, the cursor on Back
press Down     # SFX Volume
press Left     # 7 -> 6
press_to_quit Escape  # closing the options saves
game_alive || fail "Escape on the options quit the game"
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
[ "$(stat -c %s "$FOLDER/Settings.sav" 2>/dev/null)" = 4496 ] || fail "no Settings.sav in $FOLDER"
[ "$(od -An -t d4 -N 4 "$FOLDER/Settings.sav" | tr -d ' ')" = 6 ] || fail "the changed option was not saved"
[ -f "$FOLDER/Saves.lock" ] || fail "the lock is not in the player's folder"

# Nothing anywhere else: the archive's folder as unpacked, the working folder
# empty, nothing in HOME outside the player's folder (the OpenGL driver may
# keep its shader cache there: not the game's).
[ "$(snapshot)" = "$before" ] || fail "the archive's folder changed"
[ -z "$(ls -A "$ELSEWHERE")" ] || fail "files in the working folder: $(ls -A "$ELSEWHERE")"
stray="$(cd "$PLAYER_HOME" && find . -mindepth 1 -not -path './.local' -not -path './.local/share' \
  -not -path "./${FOLDER#"$PLAYER_HOME/"}" -not -path "./${FOLDER#"$PLAYER_HOME/"}/*" \
  -not -path './.cache' -not -path './.cache/mesa_shader_cache*')"
[ -z "$stray" ] || fail "written outside the player's folder: $stray"

# ---------------------------------------------------------------- the menu entry
env -i HOME="$PLAYER_HOME" PATH=/usr/bin:/bin sh "$DIR/add-to-menu.sh" >/dev/null || fail "add-to-menu.sh failed"
ENTRY="$PLAYER_HOME/.local/share/applications/$NAME.desktop"
python3 - "$ENTRY" "$DIR/$PROGRAM" "$DIR/$NAME.png" "$GAME_TITLE" <<'PY' || fail "the installed menu entry"
import sys
entry, program, icon, title = sys.argv[1:]
keys = dict(line.split("=", 1) for line in open(entry).read().splitlines()[1:] if "=" in line)
assert keys["Name"] == title and keys["Type"] == "Application", keys


def unescape(value):
    """A desktop entry's string value, then its Exec argument quoting."""
    out, i = "", 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1])
            i += 2
        else:
            out += value[i]
            i += 1
    return out


exec_line = unescape(keys["Exec"])
assert exec_line.startswith('"') and exec_line.endswith('"'), exec_line
arg, i = "", 1
while i < len(exec_line) - 1:
    if exec_line[i] == "\\":
        i += 1
    arg += exec_line[i]
    i += 1
assert arg.replace("%%", "%") == program, (arg, program)
assert unescape(keys["Icon"]) == icon, keys["Icon"]
PY
env -i HOME="$PLAYER_HOME" PATH=/usr/bin:/bin sh "$DIR/add-to-menu.sh" --remove >/dev/null
[ ! -e "$ENTRY" ] || fail "add-to-menu.sh --remove left the entry"
echo "$PROGRAM's archive, unpacked read-only and played by another user: ok"
