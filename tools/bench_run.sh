#!/usr/bin/env bash
# bench_run.sh — one unattended benchmark run of the Test Game.
#
#   tools/bench_run.sh GAME_FOLDER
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
# The whole run normally takes about 30 seconds; a slow or loaded machine
# stretches every phase, so the limit is generous.
BENCH_LIMIT="${BENCH_LIMIT:-90}"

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

  local i
  for i in $(seq 1 300); do
    grep -q "> Opened Window" "$BENCH_CONSOLE" 2>/dev/null && break
    bench_alive || bench_fail "the game stopped during start-up"
    sleep 0.1
  done
  grep -q "> Opened Window" "$BENCH_CONSOLE" || bench_fail "no window within 30 s"

  BENCH_WINDOW="$(timeout 20 xdotool search --sync --name "^Test Game$" | head -n 1 || true)"
  [ -n "$BENCH_WINDOW" ] || bench_fail "cannot find the window named \"Test Game\""
  bench_focus
}

# Keys go to the focused window. Without a window manager the game's own
# window takes the focus; with one, ask it to raise and activate the window.
bench_focus() {
  xdotool windowactivate "$BENCH_WINDOW" >/dev/null 2>&1 || true
  timeout 5 xdotool windowfocus --sync "$BENCH_WINDOW" >/dev/null 2>&1 || true
}

# bench_key KEY: a real key-down, a hold long enough for an update to sample it, a key-up.
bench_key() {
  bench_focus
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.1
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

# bench_wait_log_open SECONDS: waits until the game holds the log open.
bench_wait_log_open() {
  local i
  for i in $(seq 1 $(($1 * 10))); do
    bench_log_open && return 0
    bench_alive || bench_fail "the game stopped"
    sleep 0.1
  done
  return 1
}

# The loader runs for 120 updates (about 2 s) after the window opens; its
# last load is the game's sprite sheet, then the title menu comes up.
bench_wait_menu() {
  local i
  for i in $(seq 1 600); do
    grep -q "Load Image : gfx" "$BENCH_CONSOLE" 2>/dev/null && break
    bench_alive || bench_fail "the game stopped while loading"
    sleep 0.1
  done
  sleep 2.5
}

# Return on Start opens the difficulty list, Return there starts a run. A
# press can land before the loader has finished on a slow machine, so keep
# pressing Return, one at a time, until the run has opened its log (Return
# in the game itself does nothing, so a late extra press is harmless).
bench_enter_run() {
  bench_key Return
  local tries
  for tries in $(seq 1 15); do
    bench_key Return
    bench_wait_log_open 2 && return 0
  done
  bench_fail "the run did not start: the title menu did not react to Return"
}

# Waits for the end of the run: the return to the menu closes the log.
bench_wait_return() {
  local limit="${1:-$BENCH_LIMIT}" i
  for i in $(seq 1 $((limit * 10))); do
    bench_log_open || return 0
    bench_alive || bench_fail "the game stopped during the run"
    sleep 0.1
  done
  bench_fail "the run did not return to the menu within ${limit} s"
}

# F4 quits; waits for the game to save and exit.
bench_quit() {
  bench_key F4
  local i
  for i in $(seq 1 200); do
    bench_alive || break
    sleep 0.1
  done
  bench_alive && bench_fail "the game did not quit after F4"
  local rc=0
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
  bench_start "$1"
  bench_say "game started (console: $BENCH_CONSOLE); waiting for the title menu"
  bench_wait_menu
  bench_enter_run
  bench_say "benchmark running (about 30 s); please leave the window alone"
  bench_wait_return
  bench_quit
  bench_say "log: $BENCH_DIR/debuglog.txt"
  bench_report
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then bench_main "$@"; fi
