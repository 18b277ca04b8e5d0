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

game_window() { xdotool search --sync --name "^Test Game$" | head -n 1; }

# press KEY [HOLD_SECONDS]: a real key-down/key-up pair sent to the focused window.
press() {
  local key="$1" hold="${2:-0.15}"
  xdotool keydown "$key"
  sleep "$hold"
  xdotool keyup "$key"
  sleep 0.1
}
