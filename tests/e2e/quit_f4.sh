#!/usr/bin/env bash
# F4 quits: the loop ends, the platform closes in order, the run-time and
# farewell lines follow and the program exits with status 0.
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_loaded
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "> Closing OpenAL Audio$" "$LOG" || fail "audio not closed"
grep -q "> Closing OpenGL Window$" "$LOG" || fail "window not closed"
grep -Eq "^Runtime : [0-9]+:[0-9]{2}$" "$LOG" || fail "no run-time line"
grep -q "^Farewell happy gamer$" "$LOG" || fail "no farewell"
# In this order: window closed, then the run time, then the farewell.
order="$(grep -nE "Closing OpenGL Window$|^Runtime : |^Farewell happy gamer$" "$LOG" | cut -d: -f1 | tr '\n' ' ')"
sorted="$(echo "$order" | tr ' ' '\n' | grep . | sort -n | tr '\n' ' ')"
[ "$order" = "$sorted" ] || fail "shutdown lines out of order: $order"
echo "F4 quits in order: ok"
