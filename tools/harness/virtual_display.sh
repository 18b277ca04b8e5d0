#!/usr/bin/env bash
# virtual_display.sh — a virtual display (Xvfb) for the tests and for ./tavik.
#
#   virtual_display.sh start STATE [OWNER]   start one, print its DISPLAY (":N")
#   virtual_display.sh stop STATE [OWNER]    stop it
#   virtual_display.sh run STATE CMD...      run CMD on it
#
# STATE is a folder that keeps one file per display, named after its OWNER: a
# process ID, by default the caller's parent. ctest starts the setup, every
# test and the cleanup itself, so all of them name the same display, and two
# ctest runs never share one. The display stops when its owner ends without
# stopping it (Ctrl+C, a killed ctest), since no cleanup runs then.
#
# `run` sets DISPLAY even when the caller has one: the tests press keys and
# switch the key repeat off, which nobody's own desktop should get. Without a
# display started for the caller, CMD runs with the caller's DISPLAY.
set -euo pipefail

mode="${1:-}"
state="${2:-}"
[ -n "$state" ] || { echo "usage: virtual_display.sh start|stop|run STATE ..." >&2; exit 2; }

start() {
  local owner="${1:-$PPID}" numfile
  mkdir -p "$state"
  numfile="$(mktemp)"
  # Xvfb picks a free display number itself (-displayfd), so displays that
  # start at the same moment never collide. Its output goes nowhere: ctest waits
  # for a test's output to close, and the display outlives the setup.
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$numfile" </dev/null >/dev/null 2>&1 &
  local xvfb=$!
  # Both waits end on a signal; the limit is generous for a busy machine.
  local n="" start=$SECONDS
  until n="$(tr -dc '0-9' <"$numfile")"; [ -n "$n" ]; do
    kill -0 "$xvfb" 2>/dev/null || break
    ((SECONDS - start < 120)) || break
    sleep 0.1
  done
  rm -f "$numfile"
  if [ -z "$n" ]; then
    kill "$xvfb" 2>/dev/null || true
    echo "virtual_display: Xvfb did not start" >&2
    exit 1
  fi
  until DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; do
    if ! kill -0 "$xvfb" 2>/dev/null || ((SECONDS - start >= 120)); then
      kill "$xvfb" 2>/dev/null || true
      echo "virtual_display: the display :$n did not answer" >&2
      exit 1
    fi
    sleep 0.1
  done
  # The watch stops the display when the owner ends; a session of its own lets
  # `stop` end the watch and what it runs in one signal.
  setsid bash -c 'tail --pid="$1" -f /dev/null; kill "$2"' watch "$owner" "$xvfb" \
    </dev/null >/dev/null 2>&1 &
  echo "$n $xvfb $!" >"$state/$owner"
  echo ":$n"
}

stop() {
  local owner="${1:-$PPID}" n xvfb watch
  [ -f "$state/$owner" ] || return 0
  read -r n xvfb watch <"$state/$owner"
  # The watch first: after the display it would signal a process ID that may
  # be someone else's by then.
  kill -- "-$watch" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$state/$owner"
}

run() {
  local n _
  if [ -f "$state/$PPID" ]; then
    read -r n _ <"$state/$PPID"
    export DISPLAY=":$n"
  elif [ -z "${DISPLAY:-}" ]; then
    echo "virtual_display: no virtual display was started for this run and DISPLAY is unset" >&2
  fi
  exec "$@"
}

shift 2
case "$mode" in
  start | stop) "$mode" "$@" ;;
  run) (($#)) || { echo "virtual_display.sh run STATE CMD..." >&2; exit 2; }; run "$@" ;;
  *) echo "usage: virtual_display.sh start|stop|run STATE ..." >&2; exit 2 ;;
esac
