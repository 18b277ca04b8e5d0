#!/usr/bin/env bash
# F11 switches to full screen and, pressed again, back to a window; a held key
# toggles once because the new window starts with every key released (the
# display's key repeat, which would send it fresh presses, is off).
source "$(dirname "$0")/lib/common.bash"
prepare_home
start_game
wait_loaded
no_key_repeat
windows_before="$(log_count "> Opened Window$")"

# Hold F11 until the full-screen window has drawn frames of its own: updates
# that read the still-held key, which must not toggle again.
xdotool keydown F11
game_window "$((windows_before + 1))" # the next window opened
grep -q "> Opened Fullscreen$" "$LOG" || fail "F11 did not open a full-screen window"
wait_frames 4
xdotool keyup F11
wait_frames 4
[ "$(log_count "> Opened Fullscreen$")" = 1 ] || fail "one press toggled more than once"
[ "$(log_count "> Opened Window$")" = "$windows_before" ] || fail "a held F11 went back to a window"

xdotool keydown F11
game_window "$((windows_before + 2))" # the next window opened
wait_frames 4
xdotool keyup F11
wait_frames 4
[ "$(log_count "> Opened Window$")" = $((windows_before + 1)) ] || fail "F11 again did not open one window"
[ "$(log_count "> Opened Fullscreen$")" = 1 ] || fail "a held F11 went back to full screen"
tail -n +"$(grep -n "> Opened Fullscreen$" "$LOG" | cut -d: -f1)" "$LOG" | grep -q "> Opened Window$" ||
  fail "no window after full screen"
kill -INT "$GAME_PID"
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
echo "F11 toggles full screen: ok"
