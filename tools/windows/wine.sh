#!/usr/bin/env bash
# wine.sh — run a Windows program under wine64 on the current DISPLAY.
#
#   tools/windows/wine.sh [--prefix DIR] [--log DIR | --out FILE]
#                         [--null | --wave FILE] PROGRAM.exe [ARGS...]
#
# --prefix DIR  the wine prefix, private to the build (default: $TAVIK_WINEPREFIX,
#               else build-windows/wine in the source tree); made on first use,
#               quietly: no Mono or Gecko installer, no menu entries in $HOME;
#               wine's own messages are off unless WINEDEBUG says otherwise
# --log DIR     keep wine's output there as PROGRAM.out and PROGRAM.err (it is
#               printed either way, once the program has ended)
# --out FILE    the program's output (standard output and error together) into
#               FILE as it runs, for a caller that follows it; not printed
# --null        OpenAL Soft's null output (as ALSOFT_DRIVERS=null does on Linux,
#               which this passes on as well)
# --wave FILE   OpenAL Soft's wave writer, recording into FILE (a Unix path)
#
# Exits with the program's status, once wine has stopped: no wine process
# outlives it. Wine's output goes to files, never to a pipe: the processes
# its first start leaves behind would hold a caller's pipe open.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

prefix="${TAVIK_WINEPREFIX:-$ROOT/build-windows/wine}"
logdir=""
live=""
wave=""
while (($#)); do
  case "$1" in
    --prefix) prefix="${2:?--prefix needs a folder}"; shift 2 ;;
    --log) logdir="${2:?--log needs a folder}"; shift 2 ;;
    --out) live="${2:?--out needs a file}"; shift 2 ;;
    --null) export ALSOFT_DRIVERS=null; shift ;;
    --wave) wave="${2:?--wave needs a file}"; shift 2 ;;
    --) shift; break ;;
    -*) echo "wine.sh: unknown switch $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
(($#)) || { echo "usage: tools/windows/wine.sh [--prefix DIR] [--log DIR | --out FILE] [--null | --wave FILE] PROGRAM.exe [ARGS...]" >&2; exit 2; }
[ -x "$WINE" ] || { echo "wine.sh: $WINE is missing (Debian's wine64)" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || echo "wine.sh: DISPLAY is unset: a program that opens a window will fail" >&2

mkdir -p "$prefix"
export WINEPREFIX
WINEPREFIX="$(cd "$prefix" && pwd)"
export WINELOADER="$WINE" WINESERVER WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# Mono and Gecko would be offered for download on a new prefix; the menu
# builder would write desktop entries into the caller's home. A program that
# crashes would start wine's debugger, which here never ends and keeps the
# prefix's wine server, and every later run on that prefix, waiting: without
# it the crash ends the program (status 5) with wine's one line saying where.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# A Unix path as the Windows program sees it: Z: is the Unix root.
windows_path() {
  local p
  p="$(realpath -m -- "$1")"
  printf 'Z:%s\n' "${p//\//\\}"
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The prefix, made once (two runs starting together make it once, too).
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$WINE" wineboot --init </dev/null >"$tmp/wineboot.out" 2>&1 || {
        echo "wine.sh: wineboot failed:" >&2
        cat "$tmp/wineboot.out" >&2
        exit 1
      }
      "$WINESERVER" -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi

if [ -n "$wave" ]; then
  mkdir -p "$(dirname "$wave")"
  printf '[general]\ndrivers=wave\n\n[wave]\nfile=%s\n' "$(windows_path "$wave")" >"$tmp/alsoft.ini"
  export ALSOFT_CONF ALSOFT_DRIVERS=wave
  ALSOFT_CONF="$(windows_path "$tmp/alsoft.ini")"
elif [ -n "${ALSOFT_CONF:-}" ] && [[ "$ALSOFT_CONF" == /* ]]; then
  ALSOFT_CONF="$(windows_path "$ALSOFT_CONF")"
fi

name="$(basename "$1")"
name="${name%.*}"
out="$tmp/$name.out"
err="$tmp/$name.err"
status=0
if [ -n "$live" ]; then
  "$WINE" "$@" </dev/null >"$live" 2>&1 || status=$?
else
  "$WINE" "$@" </dev/null >"$out" 2>"$err" || status=$?
fi
# The wine server and the services it started end a few seconds after the
# last program; waiting here keeps them inside this run.
"$WINESERVER" -w || true
if [ -n "$live" ]; then
  exit "$status"
fi
cat "$out"
cat "$err" >&2
if [ -n "$logdir" ]; then
  mkdir -p "$logdir"
  cp "$out" "$err" "$logdir/"
fi
exit "$status"
