#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. the full build (core, desktop program, command-line tool) and all tests,
#     then the Debian package built and checked (scripts/package_check.sh);
#  2. the Windows build (mingw-w64, scripts/build-windows.sh): Qt for Windows built
#     once from Debian's sources into a cache outside the tree (scripts/build-qt-windows.sh,
#     about 45 minutes the first time), the core, ostrel.exe and ostrel-com.exe, and
#     their tests under Wine: every core and window test program, ostrel.exe against
#     the Linux ostrel on the fixtures, receive and send of the tool and of the
#     window's transfer dialog against the simulated instrument through a Wine COM
#     port, the zip unpacked and run, the installer run silently and both programs
#     started;
#  3. the whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
#     (desktop program, command-line tool and end-to-end link tests included).
# Both suites replay every fuzz target's seeds and kept findings (the
# replay_fuzz_* tests), the same bytes each run; timed random fuzzing is left
# to scripts/fuzz.sh, for long runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs=$(nproc)

echo "== build and test =="
# The benchmarks are built (not run) so that they keep compiling.
bash scripts/build.sh -DOSTREL_BUILD_BENCHMARKS=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Debian package =="
bash scripts/package_check.sh build

echo "== Windows build under Wine =="
windows_start=$SECONDS
bash scripts/build-qt-windows.sh >/dev/null
echo "Qt for Windows: $((SECONDS - windows_start)) s"
bash scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j "$jobs"
echo "Windows build and tests: $((SECONDS - windows_start)) s"

echo "== whole suite under ASan+UBSan =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_WERROR=ON \
  -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_APP=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
