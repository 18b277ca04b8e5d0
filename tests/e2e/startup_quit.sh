#!/usr/bin/env bash
# Starts the game under the virtual display and stops it with SIGINT: the banner,
# the window, then the orderly shutdown lines and exit status 0.
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_for_log "Opened Window"
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped by itself"
kill -INT "$GAME_PID"
wait_exit 20
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "^TavikFrame - v0.95$" "$LOG" || fail "no banner"
grep -q "^-=-=-=-=-=-=-=-=-$" "$LOG" || fail "no separator"
grep -q "> Closing OpenGL Window$" "$LOG" || fail "window not closed in order"
grep -Eq "^Runtime : [0-9]+:[0-9]{2}$" "$LOG" || fail "no run-time line"
grep -q "^Farewell happy gamer$" "$LOG" || fail "no farewell"
echo "startup and orderly quit: ok"
