#!/usr/bin/env bash
# bench_run.sh — one unattended benchmark run of the Test Game.
#
#   tools/harness/bench_run.sh GAME_FOLDER
#
# GAME_FOLDER holds TestGame and its Data/ (the release build folder). Needs a
# display (real or virtual) and xdotool. Starts the game there, presses through
# the title menu into a run with real key events, waits for the return to the
# menu, quits with F4, then prints GAME_FOLDER/debuglog.txt as a table and
# draws GAME_FOLDER/benchmark.png.
#
# Sourcing the file only defines the bench_* steps, so a test can drive a run
# step by step and look at the game's files in between.
set -euo pipefail

BENCH_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BENCH_DIR=""
BENCH_PID=""
BENCH_WINDOW=""
BENCH_CONSOLE=""
# Every wait ends on something the game shows (a console line, the title menu
# drawn in its window, its log file opened, growing or closed); the limits only
# turn a hang into a failure. A run normally takes about 30 seconds, but a
# sanitizer build on a busy machine draws a few frames a second, so the limit
# for the whole run is generous and the run fails early only when its log
# stops growing (BENCH_STALL seconds without a new phase line).
BENCH_WAIT="${BENCH_WAIT:-600}"
BENCH_LIMIT="${BENCH_LIMIT:-3600}"
BENCH_STALL="${BENCH_STALL:-300}"

bench_say() { printf '[bench] %s\n' "$*" >&2; }

bench_fail() {
  bench_say "FAILED: $*"
  if [ -n "$BENCH_CONSOLE" ] && [ -s "$BENCH_CONSOLE" ]; then
    bench_say "last lines of the game's console ($BENCH_CONSOLE):"
    tail -n 15 "$BENCH_CONSOLE" >&2
  fi
  bench_stop_game
  exit 1
}

bench_alive() { [ -n "$BENCH_PID" ] && kill -0 "$BENCH_PID" 2>/dev/null; }

# Stops the game started here, if it is still running (only that PID).
bench_stop_game() {
  if bench_alive; then
    kill -TERM "$BENCH_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do bench_alive || break; sleep 0.1; done
    bench_alive && kill -KILL "$BENCH_PID" 2>/dev/null || true
  fi
  if [ -n "$BENCH_PID" ]; then wait "$BENCH_PID" 2>/dev/null || true; fi
  BENCH_PID=""
}

# bench_watch WHAT [ARG]: tools/harness/window_watch.py on the game's window.
bench_watch() {
  python3 "$BENCH_TOOLS/window_watch.py" "$1" "$BENCH_WINDOW" "${@:2}" --pid "$BENCH_PID" --limit "$BENCH_WAIT"
}

# bench_start FOLDER: starts the game in FOLDER, waits for its window and gives it the focus.
bench_start() {
  # The physical path: /proc shows the log's path with links resolved.
  BENCH_DIR="$(cd "$1" 2>/dev/null && pwd -P)" || bench_fail "no folder $1"
  [ -x "$BENCH_DIR/TestGame" ] || bench_fail "no TestGame in $BENCH_DIR"
  [ -d "$BENCH_DIR/Data" ] || bench_fail "no Data folder beside $BENCH_DIR/TestGame"
  [ -n "${DISPLAY:-}" ] || bench_fail "no display (DISPLAY is unset)"
  command -v xdotool >/dev/null || bench_fail "xdotool is not installed"
  BENCH_CONSOLE="$BENCH_DIR/benchmark_console.txt"
  (cd "$BENCH_DIR" && exec ./TestGame >"$BENCH_CONSOLE" 2>&1) &
  BENCH_PID=$!

  # Start-up opens a small window and replaces it with the game's: wait for
  # the second one, the only window of that name left on the screen.
  local start=$SECONDS ids
  while :; do
    bench_alive || bench_fail "the game stopped during start-up"
    if [ "$(grep -c "> Opened Window$" "$BENCH_CONSOLE" 2>/dev/null)" -ge 2 ]; then
      ids="$(xdotool search --onlyvisible --name "^Test Game$" 2>/dev/null || true)"
      [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" = 1 ] && break
    fi
    ((SECONDS - start < BENCH_WAIT)) || bench_fail "no window named \"Test Game\" within $BENCH_WAIT s"
    sleep 0.1
  done
  BENCH_WINDOW="$ids"
  bench_focus
}

# Keys go to the focused window. Without a window manager the game's own
# window takes the focus; with one, ask it to raise and activate the window.
bench_focus() {
  xdotool windowactivate "$BENCH_WINDOW" >/dev/null 2>&1 || true
  timeout 5 xdotool windowfocus --sync "$BENCH_WINDOW" >/dev/null 2>&1 || true
}

# bench_key KEY: a real key-down held until the game has drawn the frames of
# an update that saw it, then a key-up held the same way (window_watch.py), so
# a slow game neither loses a press nor merges it with the next.
bench_key() {
  bench_focus
  local rc=0
  bench_watch press "$1" || rc=$?
  case $rc in
    0) ;;
    3) bench_fail "the game stopped while $1 was pressed" ;;
    4) bench_fail "the game's window went away while $1 was pressed" ;;
    *) bench_fail "the game drew nothing new for $BENCH_WAIT s while $1 was pressed" ;;
  esac
}

# True while the game holds debuglog.txt open: from the start of a run to the
# return to the menu.
bench_log_open() {
  local fd
  for fd in /proc/"$BENCH_PID"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$BENCH_DIR/debuglog.txt" ] && return 0
  done
  return 1
}

# The lines the run has logged so far (the log is flushed line by line).
bench_log_lines() {
  if [ -f "$BENCH_DIR/debuglog.txt" ]; then grep -c . "$BENCH_DIR/debuglog.txt" || true; else echo 0; fi
}

# The loader runs for 120 updates after the window opens; keys pressed before
# the title menu is drawn are lost.
bench_wait_menu() {
  bench_watch menu || bench_fail "the title menu did not come up within $BENCH_WAIT s"
}

# Return on Start opens the difficulty list, Return there starts a run, which
# opens its log in the next update, before the press has ended. Should a press
# go astray (another window had the focus), Return again: in the game itself
# it does nothing. BENCH_RUN_START is a moment just before the run began.
bench_enter_run() {
  bench_key Return
  local tries
  for tries in 1 2 3 4 5; do
    BENCH_RUN_START="$(date +%s%N)"
    bench_key Return
    bench_log_open && return 0
  done
  bench_fail "the run did not start: the title menu did not react to Return"
}

# bench_wait_lines COUNT: waits until the run has logged COUNT phase lines.
bench_wait_lines() {
  local start=$SECONDS
  until (($(bench_log_lines) >= $1)); do
    bench_alive || bench_fail "the game stopped during the run"
    ((SECONDS - start < BENCH_STALL)) || bench_fail "the run logged only $(bench_log_lines) of $1 lines within $BENCH_STALL s"
    sleep 0.1
  done
}

# Waits for the end of the run: the return to the menu closes the log. The run
# is stuck when no phase line comes for BENCH_STALL seconds. BENCH_RUN_END is a
# moment just after the run ended.
bench_wait_return() {
  local limit="${1:-$BENCH_LIMIT}" start=$SECONDS lines=-1 moved=$SECONDS n
  while bench_log_open; do
    bench_alive || bench_fail "the game stopped during the run"
    n="$(bench_log_lines)"
    if [ "$n" != "$lines" ]; then lines="$n" moved=$SECONDS; fi
    ((SECONDS - moved < BENCH_STALL)) || bench_fail "the run logged nothing for $BENCH_STALL s (stuck after $lines lines)"
    ((SECONDS - start < limit)) || bench_fail "the run did not return to the menu within ${limit} s"
    sleep 0.1
  done
  BENCH_RUN_END="$(date +%s%N)"
}

# F4 quits; waits for the game to save and exit. The window goes with the
# quit, so the press ends when the game has stopped.
bench_quit() {
  bench_focus
  local rc=0
  bench_watch press F4 2>/dev/null || rc=$?
  ((rc == 0 || rc == 3 || rc == 4)) || bench_fail "the game drew nothing new for $BENCH_WAIT s when F4 was pressed"
  local start=$SECONDS
  while bench_alive; do
    ((SECONDS - start < BENCH_WAIT)) || bench_fail "the game did not quit after F4"
    sleep 0.1
  done
  rc=0
  wait "$BENCH_PID" || rc=$?
  BENCH_PID=""
  [ "$rc" = 0 ] || bench_fail "the game exited with status $rc"
}

bench_report() {
  python3 "$BENCH_TOOLS/bench_report.py" "$BENCH_DIR/debuglog.txt" \
    --png "$BENCH_DIR/benchmark.png" --font "$BENCH_DIR/Data/550/entplain.png"
}

bench_main() {
  [ $# = 1 ] || { echo "usage: $0 GAME_FOLDER" >&2; exit 2; }
  trap bench_stop_game EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  bench_start "$1"
  bench_say "game started (console: $BENCH_CONSOLE); waiting for the title menu"
  bench_wait_menu
  bench_enter_run
  bench_say "benchmark running (about 30 s on an idle machine); please leave the window alone"
  bench_wait_return
  bench_quit
  bench_say "log: $BENCH_DIR/debuglog.txt"
  bench_report
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then bench_main "$@"; fi
