#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCHMARKS=ON \
  -DOSTREL_BUILD_TESTS=OFF
cmake --build build-bench
build-bench/bin/ostrel_bench "$@"
# The transfer over a pseudo-terminal (Qt serial adapter) is a program of its own.
if [[ -x build-bench/bin/ostrel_link_bench && $# -eq 0 ]]; then
  build-bench/bin/ostrel_link_bench --benchmark_filter='/15999/'
fi
# The plan drawing of a full job, offscreen.
if [[ -x build-bench/bin/ostrel_plan_bench && $# -eq 0 ]]; then
  build-bench/bin/ostrel_plan_bench
fi
