#!/usr/bin/env bash
# Real key presses through the front end: open the options from the title menu,
# lower the SFX volume, enter a name, leave (which saves), quit; restart and
# find both kept. Then open and close the credits, and quit from the title.
source "$(dirname "$0")/lib/common.bash"
prepare_home

int_at() { od -An -t d4 -j "$(($2 * 4))" -N 4 "$1" | tr -d ' '; }

start_game
wait_loaded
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
press_to_quit Escape   # close the options, which saves (on the title it would quit)
game_alive || fail "Escape on the options quit the game"
press_to_quit F4
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
[ "$(int_at "$WORK/Settings.sav" 0)" = 5 ] || fail "SFX volume not saved: $(int_at "$WORK/Settings.sav" 0)"
[ "$(( $(int_at "$WORK/Settings.sav" 50) & 63 ))" = 63 ] || fail "name not saved"

# A second run loads them and writes them back unchanged.
start_game
wait_for_log "User ID"
grep -q "Reset User" "$LOG" && fail "the second run made a new user"
wait_loaded
press Left             # Start -> Quit
press Left             # Quit -> Credits
press Return           # open the credits
press_to_quit Escape   # close them (the title items would quit on Escape)
game_alive || fail "the credits did not open"
press_to_quit Escape   # on the title items Escape quits
wait_exit
[ "$GAME_RC" = 0 ] || fail "exit status $GAME_RC"
grep -q "^Farewell happy gamer$" "$LOG" || fail "no orderly quit"
[ "$(int_at "$WORK/Settings.sav" 0)" = 5 ] || fail "SFX volume lost after a restart"
[ "$(( $(int_at "$WORK/Settings.sav" 50) & 63 ))" = 63 ] || fail "name lost after a restart"
echo "options, name entry and credits with real keys: ok"
