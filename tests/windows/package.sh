#!/usr/bin/env bash
# A game's Windows archive as a player gets it, played under wine on the
# virtual display: it holds the program, Data/<number>/, the licences and the
# README; the program imports nothing but Windows' own DLLs and carries its
# icon and version information; unzipped into a folder of its own and started
# from another working folder with a new wine prefix, the game shows its title
# menu, and then:
#
#   writable   (the Test Game) an option changed, an F10 screenshot taken and
#              F4 pressed, the settings, the scores and the screenshot are in
#              the unzipped folder; started again, the option is kept and the
#              score file read whole; nothing is written anywhere else (the
#              prefix's user folders, the working folder)
#   readonly   the same with the unzipped folder read-only (and, as root, the
#              game run by another user): the files go to
#              %APPDATA%\<title>\ and the unzipped folder stays as it was
#   play       (Star Sweeper) its credits read from Data/551/credits.txt, a
#              play started, F4 quits
#
#   package.sh DIST GAME SRC_DIR VARIANT   (DIST: where windows.package_build put the archives)
DIST="$1"
GAME="$2"
VARIANT="$4"
source "$3/tests/e2e/lib/common.bash" "" "$3"

# The program's console ends each line with CR LF, as Windows' C runtime
# writes text: the log's helpers read it without the CRs.
log_count() { tr -d '\r' 2>/dev/null <"$LOG" | grep -c -- "$1" || true; }
wait_for_log() {
  local pattern="$1" limit="${2:-$E2E_LIMIT}" start=$SECONDS
  until tr -d '\r' 2>/dev/null <"$LOG" | grep -q -- "$pattern"; do
    game_alive || { tr -d '\r' <"$LOG" | grep -q -- "$pattern" && return 0; fail "the game stopped before a line matching '$pattern'"; }
    ((SECONDS - start < limit)) || fail "no line matching '$pattern' within ${limit}s"
    sleep 0.1
  done
}

describe() { python3 "$SRC_DIR/tools/package/package.py" --describe "$GAME" | sed -n "s/^$1\t//p"; }
PROGRAM="$(describe program)"
NUMBER="$(describe number)"
GAME_TITLE="$(describe title)"
VERSION="$(describe version)"
ARCHIVE="$DIST/$(describe windows_archive)"
TOP="$PROGRAM-$VERSION"
[ -f "$ARCHIVE" ] || fail "no archive $ARCHIVE"

# ---------------------------------------------------------------- what is in it
members="$(unzip -Z1 "$ARCHIVE")"
for m in "$TOP/$PROGRAM.exe" "$TOP/Data/$NUMBER/logo.png" "$TOP/Data/$NUMBER/entplain.png" "$TOP/README.txt" \
  "$TOP/licenses/openal-soft.txt" "$TOP/licenses/glfw3.txt"; do
  grep -qxF -- "$m" <<<"$members" || fail "the archive has no $m"
done
grep -v "^$TOP/" <<<"$members" && fail "the archive has files outside $TOP/"
if grep "^$TOP/Data/[^/]" <<<"$members" | grep -qv "^$TOP/Data/$NUMBER/"; then
  fail "the archive carries another game's data"
fi

# ---------------------------------------------------------------- unzipped
chmod 755 "$WORK"
PLACE="$WORK/Games & More"
mkdir "$PLACE"
unzip -q "$ARCHIVE" -d "$PLACE"
DIR="$PLACE/$TOP"
EXE="$DIR/$PROGRAM.exe"
README="$DIR/README.txt"
grep -q $'\r$' "$README" || fail "README.txt has no Windows line ends"
grep -qF "$PROGRAM.exe" "$README" || fail "README.txt does not say what to start"
tr -d '\r' <"$README" | tr -s ' \n' '  ' | grep -qF "%APPDATA%\\$(describe windows_player_folder)\\" ||
  fail "README.txt does not name the player's folder"
grep -q '^  F4 ' "$README" || fail "README.txt does not list the keys"

# Windows' own DLLs only: nothing a player would have to be given.
headers="$(x86_64-w64-mingw32-objdump -p "$EXE")"
imports="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -f)"
[ -n "$imports" ] || fail "no imports read from $PROGRAM.exe"
for dll in $imports; do
  case "${dll,,}" in
    advapi32.dll | avrt.dll | gdi32.dll | kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | opengl32.dll | \
      shell32.dll | user32.dll | winmm.dll | ws2_32.dll) ;;
    *) fail "$PROGRAM.exe needs $dll, which Windows does not have" ;;
  esac
done
echo "imports: $(tr '\n' ' ' <<<"$imports")"
# The icon (the group GLFW and Explorer show) and the version information.
grep -q 'name: .*: GLFW_ICON,' <<<"$headers" || fail "no icon in $PROGRAM.exe"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "$PROGRAM.exe opens a console"
python3 - "$EXE" "$GAME_TITLE" "$VERSION" <<'PY' || fail "no version information in $PROGRAM.exe"
import sys
exe, title, version = sys.argv[1:]
data = open(exe, "rb").read()
for key, value in (("ProductName", title), ("ProductVersion", version), ("OriginalFilename", exe.split("/")[-1])):
    pair = (key + "\0").encode("utf-16-le")
    at = data.find(pair)
    assert at >= 0, key
    rest = data[at + len(pair):at + len(pair) + 4 + 2 * len(value)].lstrip(b"\0")
    assert rest.startswith(value.encode("utf-16-le")), (key, rest)
PY

# ---------------------------------------------------------------- under wine
# The player's side: the wine prefix, a home and another working folder.
PLAYER="$WORK/player"
PREFIX="$PLAYER/wine"
PLAYER_HOME="$PLAYER/home"
ELSEWHERE="$PLAYER/elsewhere"
LOGS="$PLAYER/logs"  # the program's output, which wine writes as the player
mkdir -m 755 "$PLAYER" "$PREFIX" "$PLAYER_HOME" "$ELSEWHERE" "$LOGS"
RUNNER=()
if [ "$VARIANT" = readonly ]; then
  chmod -R a-w "$PLACE"
  # Root writes into any folder: the game runs as another user then, with a
  # prefix and a home of that user's.
  if [ "$(id -u)" = 0 ]; then
    RUNNER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown -R 65534:65534 "$PLAYER"
  fi
fi

wine_stop() { "${RUNNER[@]}" env WINEPREFIX="$PREFIX" /usr/lib/wine/wineserver64 -k 2>/dev/null || true; }
# The read-only folder is made writable again so that it can be removed.
trap 'wine_stop; chmod -R u+w "$PLACE" 2>/dev/null || true; cleanup' EXIT

# Starts the game from another working folder, its output in LOG as it runs.
start_wine_game() {
  LOG="$LOGS/out-$1.log"
  (cd "$ELSEWHERE" && exec "${RUNNER[@]}" env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} \
    HOME="$PLAYER_HOME" PATH=/usr/bin:/bin bash "$SRC_DIR/tools/windows/wine.sh" --prefix "$PREFIX" --null \
    --out "$LOG" "$EXE" >"$WORK/wine-$1.log" 2>&1) &
  GAME_PID=$!
  GAME_WINDOW=""
}

# A text as a grep pattern that matches it alone.
regex() { sed 's/[][\\.*^$]/\\&/g'; }

# Every file and folder under the unzipped folder and the prefix's user
# folders (wine's own registry files are in the prefix's top folder).
listing() {
  (cd "$DIR" && find . -printf 'game %p %y %s %T@\n' | sort)
  [ ! -d "$PREFIX/drive_c/users" ] || (cd "$PREFIX/drive_c/users" && find . -printf 'users %p %y\n' | sort)
}
# The listing without the game files' times, sorted.
untimed() { sed 's/ [0-9.]*$//' | sort; }

# The prefix is made before the first listing, so that what wine makes on
# its first start is not taken for the game's.
"${RUNNER[@]}" env -i DISPLAY="$DISPLAY" HOME="$PLAYER_HOME" PATH=/usr/bin:/bin \
  bash "$SRC_DIR/tools/windows/wine.sh" --prefix "$PREFIX" --out "$LOGS/wineboot.log" cmd /c exit 0 ||
  fail "wine did not start: $(cat "$LOGS/wineboot.log")"
users=()
for u in "$PREFIX"/drive_c/users/*; do
  [ "${u##*/}" = Public ] || users+=("${u##*/}")
done
((${#users[@]} == 1)) || fail "the prefix's users: ${users[*]}"
wine_user="${users[0]}"
before="$(listing)"

start_wine_game first
if [ "$VARIANT" = readonly ]; then
  FOLDER_LINE="C:[\/]users[\/]${wine_user}[\/]AppData[\/]Roaming[\/]$(describe windows_player_folder)"
  FOLDER="$PREFIX/drive_c/users/$wine_user/AppData/Roaming/$(describe windows_player_folder)"
else
  # Z: is the Unix root; either slash may separate the names.
  FOLDER_LINE="Z:$(regex <<<"$DIR" | sed 's|/|[\\/]|g')"
  FOLDER="$DIR"
fi
wait_for_log "> Home Folder '$FOLDER_LINE'$"
if [ "$VARIANT" = play ]; then
  wait_for_log "> Star Sweeper: 36 credit lines from Data/$NUMBER/credits.txt$"
fi
! grep -q "cannot be read" "$LOG" || fail "a data file of the game's own was not read: $(grep "cannot be read" "$LOG")"
no_key_repeat
wait_loaded
echo "the title menu is up"

# The window has an icon (wine gives X the one the game sets, in its sides).
icon="$(xprop -id "$GAME_WINDOW" -f _NET_WM_ICON 32c _NET_WM_ICON)" || fail "cannot read the window's icon"
grep -Eq '= ([0-9]+), \1, ' <<<"$icon" || fail "the window has no icon"

if [ "$VARIANT" = play ]; then
  press Return   # Start: the difficulty list
  press Return   # the first difficulty
  wait_for_log "> Star Sweeper: [A-Za-z]*, [0-9]* ships$"
  wait_frames 10
  echo "a play started: $(grep -o 'Star Sweeper: [A-Za-z]*, [0-9]* ships' "$LOG")"
  press_to_quit F4
  wait_exit
  [ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
  grep -q "Farewell happy gamer" "$LOG" || fail "the game did not say goodbye"
  echo "$PROGRAM.exe under wine: title menu, a play, F4: ok"
  exit 0
fi

press F10
wait_for_log "Saving Image - .*Screenshot_${NUMBER}_.*\.png$"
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

# The screenshot: a whole PNG of the window's size.
shots=("$FOLDER"/Screenshot_"${NUMBER}"_*.png)
python3 - "${shots[@]}" <<'PY' || fail "the screenshot is not the window's picture"
import sys
from pngio import read_png
for path in sys.argv[1:]:
    png = read_png(path)  # every chunk's CRC checked, the pixels inflated
    assert (png.width, png.height) == (800, 600), (path, png.width, png.height)
    colours = {r[i:i + 3] for r in png.rows[::8] for i in range(0, 4 * png.width, 32)}
    assert len(colours) >= 8, "%s: only %d colours" % (path, len(colours))
PY
SETTINGS="$FOLDER/Settings.sav"
SCORES="$FOLDER/Save_${NUMBER}_$GAME_TITLE.sav"
[ "$(stat -c %s "$SETTINGS" 2>/dev/null)" = 4496 ] || fail "no whole Settings.sav in $FOLDER"
[ "$(od -An -t d4 -N 4 "$SETTINGS" | tr -d ' ')" = 6 ] || fail "the changed option was not saved"
[ -s "$SCORES" ] || fail "no score file in $FOLDER"
scores_size="$(stat -c %s "$SCORES")"
[ -f "$FOLDER/Saves.lock" ] || fail "the lock is not in $FOLDER"
echo "first run: ${#shots[@]} screenshot(s), the settings and the scores in $FOLDER"

# Started again: the option as it was left, the scores read whole.
start_wine_game second
wait_loaded
# The line after a load says whether it failed (Windows ends each with CR LF).
after_line() {
  tr -d '\r' <"$LOG" | grep -qx -- " *[0-9]*> $1" || fail "no '$1' line"
  tr -d '\r' <"$LOG" | grep -A1 -x -- " *[0-9]*> $1" | sed -n 2p
}
[ "$(after_line 'Load Settings')" != "Error Reading File" ] || fail "the settings were not read again"
case "$(after_line 'Load Scores')" in
  "Error Reading File" | *"> Checksum Error") fail "the score file was not read whole" ;;
esac
press Right
press Return
press Down
press Left     # 6 -> 5: the value read back was 6
press_to_quit Escape
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
[ "$(od -An -t d4 -N 4 "$SETTINGS" | tr -d ' ')" = 5 ] || fail "the option was not kept from the first run"
[ "$(stat -c %s "$SCORES")" = "$scores_size" ] || fail "the score file changed its size"
grep -q "Checksum Error" "$LOG" && fail "a checksum error on the second run"
echo "second run: the option kept, the score file whole"

# Nothing written outside the game's folders: the unzipped folder holds only
# the game's own files, the user folders nothing new but the player's folder.
after="$(listing)"
new="$(comm -13 <(untimed <<<"$before") <(untimed <<<"$after"))"
gone="$(comm -23 <(untimed <<<"$before") <(untimed <<<"$after"))"
[ -z "$gone" ] || fail "files went away: $gone"
if [ "$VARIANT" = readonly ]; then
  [ "$(grep '^game ' <<<"$before")" = "$(grep '^game ' <<<"$after")" ] || fail "the unzipped folder changed"
  rel="./$wine_user/AppData/Roaming/$(describe windows_player_folder)"
  stray="$(grep -v "^users $(regex <<<"$rel")\( \|/\)" <<<"$new" || true)"
else
  stray="$(grep -v "^game \./\(Settings\.sav f\|Save_${NUMBER}_.*\.sav f\|Saves\.lock f\|Screenshot_${NUMBER}_[^/]*\.png f\)" <<<"$new" || true)"
  # The files kept in the unzipped folder are the only ones that changed.
  changed="$(comm -13 <(grep '^game ' <<<"$before") <(grep '^game ' <<<"$after") |
    grep -v "^game \. d \|^game \./\(Settings\.sav\|Save_${NUMBER}_.*\.sav\|Saves\.lock\|Screenshot_${NUMBER}_[^/]*\.png\) " || true)"
  [ -z "$changed" ] || fail "files of the archive changed: $changed"
fi
grep -q '/Settings\.sav f' <<<"$new" || fail "the listings do not show the saved settings: $new"
[ -z "$stray" ] || fail "written outside the game's folders: $stray"
echo "$(wc -l <<<"$new") new files and folders, all in $FOLDER"
[ -z "$(ls -A "$ELSEWHERE")" ] || fail "files in the working folder: $(ls -A "$ELSEWHERE")"
echo "$PROGRAM.exe under wine ($VARIANT): ok"
