#!/usr/bin/env bash
# Starts the game under the virtual display and stops it with SIGINT once its
# loop is drawing frames: the banner, the window, then the orderly shutdown
# lines and exit status 0.
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
game_window
wait_frames 3
game_alive || fail "the game stopped by itself"
kill -INT "$GAME_PID"
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "^TavikFrame - v0.95$" "$LOG" || fail "no banner"
grep -q "^-=-=-=-=-=-=-=-=-$" "$LOG" || fail "no separator"
grep -q "> Closing OpenGL Window$" "$LOG" || fail "window not closed in order"
grep -Eq "^Runtime : [0-9]+:[0-9]{2}$" "$LOG" || fail "no run-time line"
grep -q "^Farewell happy gamer$" "$LOG" || fail "no farewell"
echo "startup and orderly quit: ok"
