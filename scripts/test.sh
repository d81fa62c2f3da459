#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. the full build (core, desktop program, command-line tool) and all tests;
#  2. the core tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== build and test =="
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== core tests under ASan+UBSan =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_WERROR=ON \
  -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_APP=OFF
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L core
