#!/usr/bin/env bash
# A home folder with traps in it: links to a file outside the folder planted
# at debuglog.txt and at every screenshot name of the next minutes, FIFOs at
# the settings file, a sound and a picture. The game reaches its title menu;
# F10 and a benchmark run put files of their own at the planted names and
# leave the outside file's bytes alone. Then, with Data/ gone, start-up names
# the data folder it expected, once.
source "$(dirname "$0")/lib/common.bash"
source "$SRC_DIR/tools/harness/bench_run.sh"

prepare_home
outside="$WORK/outside"
mkdir "$outside"
printf 'not the game'"'"'s\n' >"$outside/victim"
ln -s "$outside/victim" "$WORK/debuglog.txt"
# A screenshot is named by the time of the last poll, to the second (local
# time), so its name is known in advance.
python3 - "$WORK" "$outside/victim" "$E2E_LIMIT" <<'PY'
import os, sys, time
home, victim, limit = sys.argv[1], sys.argv[2], int(sys.argv[3])
now = int(time.time())
for t in range(now, now + limit + 60):
    os.symlink(victim, os.path.join(home, time.strftime("Screenshot_550_%Y-%m-%d_%H-%M-%S.png", time.localtime(t))))
PY
for f in Data/550/TavikLogo.png Data/550/audio/99.wav Settings.sav; do
  rm -f "$WORK/$f"
  mkfifo "$WORK/$f"
done

bench_start "$WORK"
GAME_PID="$BENCH_PID"
GAME_WINDOW="$BENCH_WINDOW"
LOG="$BENCH_CONSOLE"
bench_wait_menu
grep -q "^Error Reading File$" "$LOG" || fail "the FIFO at Settings.sav was not a failed read"
grep -q "> Error Opening Wave$" "$LOG" || fail "the FIFO at 99.wav was not a failed load"
grep -q "> OMGERRORZ$" "$LOG" || fail "the FIFO at TavikLogo.png was not a failed load"

bench_key F10
wait_for_log "Saving Image - 800x600  ~ "
shot="$(sed -n 's/.*> Saving Image - 800x600  ~ //p' "$LOG" | tail -n 1)"
[[ "$shot" == ./Screenshot_550_*.png ]] || fail "screenshot name '$shot'"
shot="$WORK/${shot#./}"
start=$SECONDS
until [ ! -L "$shot" ] && [ "$(tail -c 8 "$shot" | od -An -t x1 | tr -d ' \n')" = 49454e44ae426082 ]; do
  game_alive || fail "the game stopped while saving the screenshot"
  ((SECONDS - start < E2E_LIMIT)) || fail "the screenshot never replaced the link at its name"
  sleep 0.1
done
grep -q "The image save didn't work" "$LOG" && fail "the screenshot was not saved"

bench_enter_run
bench_wait_lines 1
bench_quit
GAME_PID=""

[ "$(cat "$outside/victim")" = "not the game's" ] || fail "the file outside the home folder was written"
[ -f "$WORK/debuglog.txt" ] && [ ! -L "$WORK/debuglog.txt" ] || fail "debuglog.txt is not a file of its own"
grep -Eq "^Test 1 - Took [0-9]+$" "$WORK/debuglog.txt" || fail "the benchmark log has no first phase"
[ ! -L "$WORK/Settings.sav" ] && [ "$(stat -c %s "$WORK/Settings.sav")" = 4496 ] || fail "Settings.sav was not saved in place of the FIFO"
[ -p "$WORK/Data/550/TavikLogo.png" ] && [ -p "$WORK/Data/550/audio/99.wav" ] || fail "the data folder was changed"

# No data folder: one line that names it, before the loaders' own lines.
mv "$WORK/Data" "$WORK/Data.gone"
start_game
wait_for_log "> Missing Data Folder '\./Data/550/'$"
kill -INT "$GAME_PID"
wait_exit
[ "$(log_count "Missing Data Folder")" = 1 ] || fail "the missing folder was named more than once"
first="$(grep -n -m1 "Missing Image\|Error Opening\|OMGERRORZ\|Missing Data Folder" "$LOG" | cut -d: -f2-)"
[[ "$first" == *"Missing Data Folder"* ]] || fail "the data folder was named only after '$first'"
echo "hostile home folder: ok"
