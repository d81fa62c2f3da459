#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. the full build (core, desktop program, command-line tool) and all tests,
#     then the Debian package built and checked (scripts/package_check.sh);
#  2. the whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
#     (desktop program, command-line tool and end-to-end link tests included);
#  3. a short run of every fuzz target (OSTREL_FUZZ_SECONDS each, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs=$(nproc)

echo "== build and test =="
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Debian package =="
bash scripts/package_check.sh build

echo "== whole suite under ASan+UBSan =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_WERROR=ON \
  -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_APP=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz smoke run =="
bash scripts/fuzz.sh "${OSTREL_FUZZ_SECONDS:-20}"
