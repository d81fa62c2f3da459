#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCHMARKS=ON \
  -DOSTREL_BUILD_TESTS=OFF
cmake --build build-bench
build-bench/bin/ostrel_bench "$@"
