#!/usr/bin/env bash
# Real key presses through the front end: open the options from the title menu,
# lower the SFX volume, enter a name, leave (which saves), quit; restart and
# find both kept. Then open and close the credits, and quit from the title.
source "$(dirname "$0")/lib/common.bash"
prepare_home

int_at() { od -An -t d4 -j "$(($2 * 4))" -N 4 "$1" | tr -d ' '; }

start_game
wait_for_log "Opened Window"
game_window >/dev/null
sleep 3                # the loader runs for about two seconds
press Right            # Start -> Options
press Return           # open the options, cursor on "Back"
press Down             # "SFX Volume"
press Left
press Left             # 7 -> 5
press Down
press Down             # "Online Name"
press Return           # name entry
press Up               # blank -> "z"
press Return           # done: back to the options
press Escape           # close the options, which saves
sleep 0.3
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape on the options quit the game"
press F4
wait_exit 20
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
[ "$(int_at "$WORK/Settings.sav" 0)" = 5 ] || fail "SFX volume not saved: $(int_at "$WORK/Settings.sav" 0)"
[ "$(( $(int_at "$WORK/Settings.sav" 50) & 63 ))" = 63 ] || fail "name not saved"

# A second run loads them and writes them back unchanged.
start_game
wait_for_log "User ID"
grep -q "Reset User" "$LOG" && fail "the second run made a new user"
game_window >/dev/null
sleep 3
press Left             # Start -> Quit
press Left             # Quit -> Credits
press Return           # open the credits
sleep 0.5
press Escape           # close them (the title items would quit on Escape)
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the credits did not open"
press Escape           # on the title items Escape quits
wait_exit 20
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "^Farewell happy gamer$" "$LOG" || fail "no orderly quit"
[ "$(int_at "$WORK/Settings.sav" 0)" = 5 ] || fail "SFX volume lost after a restart"
[ "$(( $(int_at "$WORK/Settings.sav" 50) & 63 ))" = 63 ] || fail "name lost after a restart"
echo "options, name entry and credits with real keys: ok"
