#!/usr/bin/env bash
# windows.probe: the libraries a Windows program links, cross-built from
# Debian's source packages (once, into OUT/prefix), the probe built against
# them with the toolchain file, checked to need nothing but Windows' own DLLs,
# and run under wine on the virtual display through the toolchain's emulator:
# every check of the probe passes, and its sound reaches the wave writer.
#
#   probe.sh OUT SRC_DIR    (OUT: the Windows folder of the build tree)
set -euo pipefail
out="$1"
root="$2"
build="$out/probe"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

bash "$root/tools/windows/deps.sh" "$out"

cmake -S "$root/tests/windows/probe" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DTAVIK_WINDOWS_DEPS="$out" >"$out/probe-configure.log" 2>&1 ||
  { cat "$out/probe-configure.log" >&2; fail "the probe did not configure"; }
cmake --build "$build" -j "$(nproc)"

# Windows' own DLLs only: nothing that a player would have to be given.
imports="$(x86_64-w64-mingw32-objdump -p "$build/Probe.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')"
[ -n "$imports" ] || fail "no imports read from Probe.exe"
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | winmm.dll | ole32.dll | oleaut32.dll | \
      shell32.dll | advapi32.dll | avrt.dll | msvcrt.dll) ;;
    *) fail "Probe.exe needs $dll, which Windows does not have" ;;
  esac
done
echo "ok imports: $(tr '\n' ' ' <<<"$imports")"

rm -f "$build/probe.wav"
ctest --test-dir "$build" --output-on-failure -V >"$out/probe-run.log" 2>&1 || status=$?
# The crash beside OpenAL Soft that unit.sh runs once more for, likewise.
if [ "${status:-0}" != 0 ] && grep -q "Unhandled page fault on execute access" "$out/probe-run.log"; then
  echo "wine's known crash beside OpenAL Soft: the probe runs once more"
  status=0
  rm -f "$build/probe.wav"
  ctest --test-dir "$build" --output-on-failure -V >"$out/probe-run.log" 2>&1 || status=$?
fi
sed -n 's/^[0-9]*: //p' "$out/probe-run.log" | grep -E '^(ok|FAIL|probe:|GLFW)' || true
[ "${status:-0}" = 0 ] || { cat "$out/probe-run.log" >&2; fail "the probe failed under wine"; }

# The tones came out: the recording is not silence.
[ -s "$build/probe.wav" ] || fail "OpenAL Soft's wave writer recorded nothing"
rms="$(sox "$build/probe.wav" -n stat 2>&1 | sed -n 's/^RMS[[:space:]]*amplitude:[[:space:]]*//p')"
awk -v r="$rms" 'BEGIN { exit !(r > 0.05) }' || fail "the recording is silent (RMS amplitude $rms)"
echo "ok sound: probe.wav, RMS amplitude $rms"
