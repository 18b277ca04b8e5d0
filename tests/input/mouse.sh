#!/usr/bin/env bash
# Mouse buttons and the wheel through real X events: a click of ordinary
# length (xdotool's) on each button reads as one press and one release of
# that button; each wheel step arrives once, with its sign (y > 0 is the
# wheel turned away from the player, X's button 4; x from buttons 6 and 7).
source "$(dirname "$0")/lib.bash"
start_probe
xdotool mousemove --sync --window "$GAME_WINDOW" 200 150

# X button -> the probe's button (kMouseLeft 0, kMouseRight 1, kMouseMiddle 2)
while read -r xbutton button; do
  xdotool click "$xbutton"
  wait_count "> probe mouse released $button " 1
  [ "$(log_count "> probe mouse pressed $button ")" = 1 ] || fail "X button $xbutton: not one press of $button"
done <<'CASES'
1 0
3 1
2 2
CASES
[ "$(log_count "> probe mouse \(pressed\|released\) ")" = 6 ] || fail "presses of buttons not clicked"

# X button -> the wheel's x and y for one step
while read -r xbutton x y; do
  n=$(log_count "> probe wheel ")
  xdotool click "$xbutton"
  wait_count "> probe wheel " $((n + 1))
  got="$(grep "> probe wheel " "$LOG" | tail -n 1 | sed "s/.*> //")"
  [ "$got" = "probe wheel $x $y" ] || fail "X button $xbutton: '$got', not 'probe wheel $x $y'"
done <<'CASES'
4 0 1
5 0 -1
6 1 0
7 -1 0
CASES
[ "$(log_count "> probe mouse \(pressed\|released\) ")" = 6 ] || fail "a wheel step read as a button"

press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
echo "mouse buttons and wheel: ok"
