#!/usr/bin/env bash
# F11 switches to full screen and, pressed again, back to a window; a held key
# toggles once because the new window starts with every key released.
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_for_log "Opened Window"
game_window >/dev/null
sleep 1
windows_before="$(grep -c "> Opened Window$" "$LOG")"
press F11 0.3
wait_for_log "> Opened Fullscreen$" 10
sleep 0.5
[ "$(grep -c "> Opened Fullscreen$" "$LOG")" = 1 ] || fail "one press toggled more than once"
press F11 0.3
for i in $(seq 1 100); do
  [ "$(grep -c "> Opened Window$" "$LOG")" -gt "$windows_before" ] && break
  sleep 0.1
done
[ "$(grep -c "> Opened Window$" "$LOG")" = $((windows_before + 1)) ] || fail "F11 again did not open one window"
tail -n +"$(grep -n "> Opened Fullscreen$" "$LOG" | cut -d: -f1)" "$LOG" | grep -q "> Opened Window$" ||
  fail "no window after full screen"
kill -INT "$GAME_PID"
wait_exit 20
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
echo "F11 toggles full screen: ok"
