# common.bash — helpers for the end-to-end tests: a private copy of the game,
# starting it, waiting for log lines, sending real key events.
set -euo pipefail

GAME_BIN="$1"
SRC_DIR="$2"
WORK="$(mktemp -d /tmp/tavik-e2e-XXXXXX)"
GAME_PID=""
LOG="$WORK/out.log"

cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill -9 "$GAME_PID" 2>/dev/null || true; fi
  if [ "${KEEP_WORK:-0}" != 1 ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- game output ----" >&2
  cat "$LOG" >&2 || true
  exit 1
}

# The home folder is the executable's folder: give each test its own.
prepare_home() {
  cp "$GAME_BIN" "$WORK/TestGame"
  cp -r "$(dirname "$GAME_BIN")/Data" "$WORK/Data"
}

# At exit the OpenGL driver, already unloaded, leaves allocations that the
# leak checker cannot attribute; leaks of our own code are checked by the unit
# tests, which close nothing behind the checker's back.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_game() {
  (cd "$WORK" && exec ./TestGame >"$LOG" 2>&1) &
  GAME_PID=$!
}

# wait_for_log PATTERN [SECONDS]
wait_for_log() {
  local pattern="$1" limit="${2:-20}" i
  for i in $(seq 1 $((limit * 10))); do
    grep -q -- "$pattern" "$LOG" 2>/dev/null && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  grep -q -- "$pattern" "$LOG" 2>/dev/null || fail "no line matching '$pattern' within ${limit}s"
}

# wait_exit [SECONDS] -> sets GAME_RC
wait_exit() {
  local limit="${1:-20}" i
  for i in $(seq 1 $((limit * 10))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not stop within ${limit}s"
  set +e
  wait "$GAME_PID"
  GAME_RC=$?
  set -e
  GAME_PID=""
}

# The loader runs for 120 updates, the last load at step 20; a step that
# decodes a large picture, or a loading-screen frame in the sanitizer build on
# a busy machine, can take longer than a key press, so tests that press keys
# wait for the title menu first.
wait_loaded() {
  wait_for_log "Load Image : gfx" 60
  sleep "${TAVIK_LOAD_WAIT:-10}"
}

# The game's window (start-up replaces a first small window, so search until
# the lookup holds still instead of catching the one being destroyed).
game_window() {
  local i id=""
  for i in $(seq 1 100); do
    id="$(xdotool search --name "^Test Game$" 2>/dev/null | tail -n 1 || true)"
    [ -n "$id" ] && [ "$(grep -c "> Opened Window" "$LOG" 2>/dev/null)" -ge 2 ] && break
    sleep 0.1
  done
  echo "$id"
}

# press KEY [HOLD_SECONDS]: a real key-down/key-up pair sent to the focused window.
press() {
  local key="$1" hold="${2:-0.35}"
  xdotool keydown "$key"
  sleep "$hold"
  xdotool keyup "$key"
  sleep 0.3  # let an update see the release before the next press
}
