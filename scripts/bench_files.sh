#!/usr/bin/env bash
# Whole-process timings of the command-line tool on big files, each run
# timed as /usr/bin/time times it (wall time, CPU time, peak resident
# memory; benchmarks/time_files.py):
#   - `ostrel listing` of a 10 MB raw-data file, against `cp` of that file;
#   - `ostrel import csv` then `ostrel export dxf` of 15999 points, against
#     GDAL's `ogr2ogr -f DXF` of the same points.
# Usage: bash scripts/bench_files.sh [ROUNDS] [OTHER_OSTREL]
# Builds build-bench/bin/ostrel (Release) when it is missing. With
# OTHER_OSTREL (another build of the tool) both are run in every round, one
# after the other, and their outputs compared byte for byte. Rounds are
# interleaved so that both see the same load; the medians are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
other=${2:-}
tool=$PWD/build-bench/bin/ostrel
if [[ ! -x $tool ]]; then
  bash scripts/setup.sh
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCHMARKS=ON \
    -DOSTREL_BUILD_TESTS=OFF
  cmake --build build-bench --target ostrel
fi
command -v ogr2ogr >/dev/null || { echo "ogr2ogr missing: run scripts/setup.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 benchmarks/big_inputs.py "$work"
cd "$work"
python3 "$OLDPWD/benchmarks/time_files.py" "$rounds" "$tool" "$other"
