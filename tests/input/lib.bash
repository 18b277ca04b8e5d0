# lib.bash — helpers for the input probe's end-to-end tests, on top of
# tests/e2e/lib/common.bash: start the probe and wait for what it says.
GAME_EXE=InputProbe
GAME_TITLE="Input Probe"
source "$2/tests/e2e/lib/common.bash"

# Processes a test starts beside the game (an X client, a busy loop), ended by
# their IDs when it ends.
HELPERS=()
stop_helpers() {
  local p
  for p in "${HELPERS[@]}"; do kill "$p" 2>/dev/null || true; done
  HELPERS=()
}
trap 'stop_helpers; cleanup' EXIT

# The probe in a home of its own, its window focused and playing, with no key
# repeat: a held key stays one press.
start_probe() {
  prepare_home
  no_key_repeat
  start_game
  game_window
  wait_for_log "> probe playing$"
}

# wait_count PATTERN N: N lines of the console match. Looked at every 20 ms:
# the probe answers within an update or two, and a tap test waits on it
# hundreds of times.
wait_count() {
  local start=$SECONDS
  until [ "$(log_count "$1")" -ge "$2" ]; do
    game_alive || fail "the game stopped before $2 lines matching '$1'"
    ((SECONDS - start < E2E_LIMIT)) || fail "no $2 lines matching '$1' within ${E2E_LIMIT}s"
    sleep 0.02
  done
}

# hold_key KEYSYM CODE: a key held down until the probe has read it pressed,
# then let go until it has read it released: seen however slowly it runs.
hold_key() {
  local n
  n=$(log_count "> probe key pressed $2 ")
  xdotool keydown "$1"
  wait_count "> probe key pressed $2 " $((n + 1))
  n=$(log_count "> probe key released $2 ")
  xdotool keyup "$1"
  wait_count "> probe key released $2 " $((n + 1))
}
