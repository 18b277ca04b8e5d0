#!/usr/bin/env bash
# virtual_display.sh SOURCE — tools/harness/virtual_display.sh used the way ctest uses
# it: start, run and stop called by one parent share a display, which replaces
# the caller's own; it goes when stopped, and when its owner ends unstopped
# (a killed ctest), rather than staying on for good.
set -euo pipefail
VD="$1/tools/harness/virtual_display.sh"
state="$(mktemp -d)"
owner=""
trap '[ -z "$owner" ] || kill "$owner" 2>/dev/null; rm -rf "$state"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# gone PID: the process has ended (a zombie has too) within 60 s.
gone() {
  local start=$SECONDS s
  while s="$(ps -o stat= -p "$1")" && [[ "$s" != Z* ]]; do
    ((SECONDS - start < 60)) || return 1
    sleep 0.1
  done
}

# As ctest: the setup, a test and the cleanup, each a child of one process.
# The test prints its DISPLAY and whether a client can open it.
out="$(DISPLAY=:99999 bash -c '
  bash "$1" start "$2" >/dev/null
  read -r n xvfb _ <"$2/$$"
  echo "$n $xvfb"
  bash "$1" run "$2" bash -c "echo \$DISPLAY; xdpyinfo >/dev/null && echo answers"
  bash "$1" stop "$2"
  [ ! -e "$2/$$" ] && echo forgotten
' _ "$VD" "$state")"
{ read -r n xvfb && read -r display && read -r answer && read -r forgot; } <<<"$out" ||
  fail "ctest's three steps: $out"
[ "$display" = ":$n" ] || fail "a test ran with DISPLAY=$display, not the started :$n"
[ "$answer" = answers ] || fail "the display :$n did not answer"
[ "$forgot" = forgotten ] || fail "the stopped display is still recorded"
gone "$xvfb" || fail "Xvfb ($xvfb) runs on after stop"

# With no display started for it, a command keeps the caller's.
[ "$(DISPLAY=:42 bash "$VD" run "$state" printenv DISPLAY)" = :42 ] ||
  fail "run changed the caller's DISPLAY with no display started"

# The owner ends without stopping its display: the display ends too.
tail -f /dev/null &
owner=$!
bash "$VD" start "$state" "$owner" >/dev/null
read -r n xvfb _ <"$state/$owner"
kill "$owner"
wait "$owner" 2>/dev/null || true # as ctest would: a zombie still counts as running
owner=""
gone "$xvfb" || fail "Xvfb ($xvfb) outlived its owner"
echo "virtual display: shared by one ctest run, stopped, and gone with its owner: ok"
