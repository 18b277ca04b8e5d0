#!/usr/bin/env bash
# windows.unit: the framework, the Test Game and the unit suites cross-built
# for Windows (the libraries from tools/windows/deps.sh, once, into
# OUT/prefix; the build in OUT/unit), and the suites run under wine on the
# virtual display by that build's own ctest, through the toolchain's
# emulator: the unit suite in shards, as on Linux, and Star Sweeper's rules.
#
#   unit.sh OUT SRC_DIR    (OUT: the Windows folder of the build tree)
#
# Wine's output goes to files (tools/windows/wine.sh; the inner ctest's to
# OUT/unit-run.log), never to a pipe.
#
# Two things of the file rules' tests (test_windows_files.cpp) wine cannot
# make itself, so they are made here: links planted where a save goes (Unix
# links, which wine shows as links: one to a file, one to a folder, as a
# junction is), and a program folder no file can be made in, as Program Files
# is to a player: a read-only bind mount in a mount namespace of the suite's
# own (unshare; without namespaces that test says it was skipped). The suite
# has a wine prefix of its own, OUT/wine-unit, so that its wine server runs
# inside the namespace and sees the mount.
set -euo pipefail
out="$1"
root="$2"
build="$out/unit"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

bash "$root/tools/windows/deps.sh" "$out"

# Optimised as the Linux test build is, without its debug information (the
# cross build needs no debugger) and without the sanitizers, which mingw-w64
# does not have.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DTAVIK_WINDOWS_DEPS="$out" -DTAVIK_WINE_PREFIX="$out/wine-unit" -DTAVIK_TESTS=ON -DTAVIK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g0 -DNDEBUG" >"$out/unit-configure.log" 2>&1 ||
  { cat "$out/unit-configure.log" >&2; fail "the Windows build did not configure"; }
started=$SECONDS
cmake --build "$build" -j "$(nproc)" >"$out/unit-build.log" 2>&1 ||
  { tail -n 60 "$out/unit-build.log" >&2; fail "the Windows build failed"; }
echo "built in $((SECONDS - started)) s"

fixtures="$build/fixtures"
rm -rf "$fixtures"
mkdir -p "$fixtures/links/elsewhere" "$fixtures/program/Data/550"
printf victim >"$fixtures/links/victim.txt"
ln -s victim.txt "$fixtures/links/file-link"
ln -s elsewhere "$fixtures/links/junction"
export TAVIK_LINK_FIXTURES="$fixtures/links"
readonly_mount='mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"'
namespace=()
for try in "unshare -m" "unshare -rm"; do
  # shellcheck disable=SC2016,SC2086 # the mount's words are bash -c's own
  if $try bash -c "$readonly_mount" "$fixtures/program" true 2>/dev/null; then
    read -r -a namespace <<<"$try"
    break
  fi
done
run=(ctest --test-dir "$build" -j 2 --output-on-failure)
if ((${#namespace[@]})); then
  export TAVIK_READONLY_FOLDER="$fixtures/program"
  run=("${namespace[@]}" bash -c "$readonly_mount" "$fixtures/program" "${run[@]}")
else
  echo "no mount namespace here: the read-only program folder's test is skipped"
fi

started=$SECONDS
status=0
"${run[@]}" >"$out/unit-run.log" 2>&1 || status=$?
# A crash seen a few times in tens of runs, in one of OpenAL Soft's threads
# under wine just after the device opens, not yet understood (docs/Windows.md):
# that crash, and only that, is run again once, and said.
if [ "$status" != 0 ] && grep -q "Unhandled page fault on execute access" "$out/unit-run.log"; then
  echo "wine's known crash beside OpenAL Soft: the suites run once more"
  cp "$out/unit-run.log" "$out/unit-run-crashed.log"
  status=0
  "${run[@]}" >"$out/unit-run.log" 2>&1 || status=$?
fi
grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|Randomizing' "$out/unit-run.log" || true
echo "ran in $((SECONDS - started)) s"
[ "$status" = 0 ] || { cat "$out/unit-run.log" >&2; fail "a unit suite failed under wine"; }
