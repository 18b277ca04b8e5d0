# common.bash — helpers for the end-to-end tests: a private copy of the game,
# starting it, waiting for what it shows (log lines, files, the window's
# pixels), sending real key events.
#
# Nothing here waits a fixed time for the game to be ready: every wait ends on
# a signal, and its limit (E2E_LIMIT seconds) only turns a hang into a failure.
# A sanitizer build on a busy machine can take a minute to reach the title menu.
set -euo pipefail

GAME_BIN="$1"
SRC_DIR="$2"
WORK="$(mktemp -d /tmp/tavik-e2e-XXXXXX)"
GAME_PID=""
GAME_WINDOW=""
LOG="$WORK/out.log"
E2E_LIMIT="${E2E_LIMIT:-600}"
WATCH="$SRC_DIR/tools/harness/window_watch.py"
# The scripts' shared Python (pngio, game_tables, bench_report) for inline checks.
export PYTHONPATH="$SRC_DIR/tools/harness${PYTHONPATH:+:$PYTHONPATH}"

REPEAT_BEFORE=""
# The program's file name in the home folder and its window's title: the Test
# Game's unless a test of another game sets them.
GAME_EXE="${GAME_EXE:-TestGame}"
GAME_TITLE="${GAME_TITLE:-Test Game}"

cleanup() {
  if [ -n "$REPEAT_BEFORE" ]; then python3 "$WATCH" autorepeat "$REPEAT_BEFORE" >/dev/null 2>&1 || true; fi
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill -9 "$GAME_PID" 2>/dev/null || true; fi
  if [ "${KEEP_WORK:-0}" != 1 ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT
# Stopped from outside (a time-out, Ctrl+C), still stop the game: it spins a
# core for as long as it runs.
trap 'exit 143' TERM
trap 'exit 130' INT

# Shows the game's console and, when a run wrote one, its benchmark log.
fail() {
  echo "FAIL: $*" >&2
  local f
  for f in "$LOG" "$WORK/debuglog.txt"; do
    [ -f "$f" ] || continue
    echo "---- $f ----" >&2
    cat "$f" >&2
  done
  exit 1
}

# The home folder is the executable's folder: give each test its own.
prepare_home() {
  cp "$GAME_BIN" "$WORK/$GAME_EXE"
  cp -r "$(dirname "$GAME_BIN")/Data" "$WORK/Data"
}

# At exit the OpenGL driver, already unloaded, leaves allocations that the
# leak checker cannot attribute; leaks of our own code are checked by the unit
# tests, which close nothing behind the checker's back.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# GAME_ARGS: the program's switches, when a test gives it any (--record ...).
start_game() {
  LOG="$WORK/out.log"
  # shellcheck disable=SC2086  # the switches are words
  (cd "$WORK" && exec "./$GAME_EXE" ${GAME_ARGS:-} >"$LOG" 2>&1) &
  GAME_PID=$!
  GAME_WINDOW=""
}

game_alive() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# wait_for_log PATTERN [SECONDS]
wait_for_log() {
  local pattern="$1" limit="${2:-$E2E_LIMIT}" start=$SECONDS
  until grep -q -- "$pattern" "$LOG" 2>/dev/null; do
    game_alive || { grep -q -- "$pattern" "$LOG" 2>/dev/null && return 0; fail "the game stopped before a line matching '$pattern'"; }
    ((SECONDS - start < limit)) || fail "no line matching '$pattern' within ${limit}s"
    sleep 0.1
  done
}

# log_count PATTERN: how many lines of the console match.
log_count() { grep -c -- "$1" "$LOG" 2>/dev/null || true; }

# wait_exit [SECONDS] -> sets GAME_RC
wait_exit() {
  local limit="${1:-$E2E_LIMIT}" start=$SECONDS
  while game_alive; do
    ((SECONDS - start < limit)) || fail "the game did not stop within ${limit}s"
    sleep 0.1
  done
  set +e
  wait "$GAME_PID"
  GAME_RC=$?
  set -e
  GAME_PID=""
}

# game_window [OPENED_LINES]: sets GAME_WINDOW to the game's window once start-up
# has replaced its first small window (two "Opened" lines, or as many as given)
# and exactly one window of that name is on the screen, and gives it the focus:
# without a window manager a new window has it only if it takes it, which a
# full-screen one does not, and an unfocused game stands still.
game_window() {
  local want="${1:-2}" start=$SECONDS ids
  while :; do
    if [ "$(log_count "> Opened \(Window\|Fullscreen\)$")" -ge "$want" ]; then
      ids="$(xdotool search --onlyvisible --name "^$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$GAME_TITLE")\$" 2>/dev/null || true)"
      if [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" = 1 ]; then
        GAME_WINDOW="$ids"
        timeout 60 xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || fail "cannot give the game's window the focus"
        return 0
      fi
    fi
    game_alive || fail "the game stopped before its window showed"
    ((SECONDS - start < E2E_LIMIT)) || fail "no single \"$GAME_TITLE\" window within ${E2E_LIMIT}s"
    sleep 0.1
  done
}

# watch_window WHAT WINDOW [ARG]: tools/harness/window_watch.py on the game's window;
# on failure keeps what the window showed last, for a look with KEEP_WORK=1.
watch_window() {
  local rc=0
  python3 "$WATCH" "$@" --pid "$GAME_PID" --limit "$E2E_LIMIT" || rc=$?
  if ((rc == 1)) && python3 "$WATCH" grab "$2" "$WORK/window.ppm" 2>/dev/null; then
    echo "the window's last picture: $WORK/window.ppm (KEEP_WORK=1 keeps it)" >&2
  fi
  return $rc
}

# The loader runs for 120 updates and the title menu comes up after it; keys
# pressed before then are lost, so tests that press keys wait for the menu to
# be drawn.
wait_loaded() {
  [ -n "$GAME_WINDOW" ] || game_window
  local rc=0
  watch_window menu "$GAME_WINDOW" || rc=$?
  ((rc == 0)) || fail "the title menu did not come up: $(watch_failure $rc)"
}

# Why a watch ended without what it waited for, by its exit status.
watch_failure() {
  case "$1" in
    3) echo "the game stopped" ;;
    4) echo "its window went away" ;;
    *) echo "not within ${E2E_LIMIT}s" ;;
  esac
}

# wait_frames COUNT: the game has drawn COUNT new frames (its loop runs).
wait_frames() {
  local rc=0
  watch_window frames "$GAME_WINDOW" "$1" || rc=$?
  ((rc == 0)) || fail "no $1 new frames: $(watch_failure $rc)"
}

# press KEY: a real key-down held until an update has seen it, then a key-up
# held until an update has seen that (see window_watch.py), so no press is lost
# or merged with the next however slowly the game runs.
press() {
  local rc=0
  watch_window press "$GAME_WINDOW" "$1" || rc=$?
  ((rc == 0)) || fail "pressing $1: $(watch_failure $rc)"
}

# press_to_quit KEY: a press that may end the game, its window first.
press_to_quit() {
  local rc=0
  watch_window press "$GAME_WINDOW" "$1" 2>/dev/null || rc=$?
  ((rc == 0 || rc == 3 || rc == 4)) || fail "pressing $1: $(watch_failure $rc)"
}

# no_key_repeat: the display repeats no held key until the test ends, so a key
# held for as long as a slow game needs stays one press, even for a window that
# opens while it is held. (With the game connected the display keeps the
# setting; it returns to its default when its last client goes.)
no_key_repeat() {
  REPEAT_BEFORE="$(python3 "$WATCH" autorepeat off)" || fail "cannot switch the key repeat off"
}

# wait_screenshots COUNT: COUNT screenshots in the home folder, each a whole
# PNG (it ends with the IEND chunk; the save's log line comes before the file
# is written); sets SHOTS to their names, oldest first.
wait_screenshots() {
  local start=$SECONDS f whole
  while :; do
    SHOTS=()
    whole=0
    for f in "$WORK"/Screenshot_550_*.png; do
      [ -f "$f" ] || continue
      SHOTS+=("$(basename "$f")")
      [ "$(tail -c 8 "$f" | od -An -t x1 | tr -d ' \n')" = 49454e44ae426082 ] && whole=$((whole + 1))
    done
    ((${#SHOTS[@]} >= $1 && whole == ${#SHOTS[@]})) && return 0
    game_alive || fail "the game stopped with ${#SHOTS[@]} screenshots of $1"
    ((SECONDS - start < E2E_LIMIT)) || fail "${#SHOTS[@]} screenshots ($whole whole) of $1 within ${E2E_LIMIT}s"
    sleep 0.1
  done
}

# bench_phases: the benchmark's loaded phases from the game's own table, one
# "first test<TAB>last test<TAB>caption" line each.
bench_phases() { python3 "$SRC_DIR/tools/harness/game_tables.py" phases; }

# report_row TABLE TEST: the benchmark report's row for a test, split into
# ROW_CAPTION ("-" for an unloaded phase), ROW_MS and ROW_SLOWDOWN.
report_row() {
  local line
  line="$(grep -E "^ +$2  " "$1")" || fail "no report row for test $2"
  [[ "$line" =~ ^\ +$2\ +(.*[^ ])\ +(-?[0-9]+)\ +(x[0-9]+\.[0-9]{2}|-)$ ]] || fail "report row for test $2: '$line'"
  ROW_CAPTION="${BASH_REMATCH[1]}"
  ROW_MS="${BASH_REMATCH[2]}"
  ROW_SLOWDOWN="${BASH_REMATCH[3]}"
}
