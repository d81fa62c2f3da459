#!/usr/bin/env bash
# Whole-process timings of the command-line tool on big files, each run
# under /usr/bin/time (wall time, CPU time, peak resident memory):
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
tools=(new)
declare -A bin=([new]=$tool)
if [[ -n $other ]]; then
  tools+=(other)
  bin[other]=$(realpath "$other")
fi

# run LABEL COMMAND...: one timed run, appended to times.txt as
# "LABEL wall cpu peak_kib".
run() {
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o t.txt "$@" >/dev/null 2>&1
  read -r wall user sys peak <t.txt
  echo "$label $wall $(awk "BEGIN { print $user + $sys }") $peak" >>times.txt
}

ogr() {
  rm -f ogr.dxf
  # The CSV has no header: name,N,E,Z,code as field_1 to field_5.
  ogr2ogr -f DXF ogr.dxf points.csv -oo HEADERS=NO -oo X_POSSIBLE_NAMES=field_3 \
    -oo Y_POSSIBLE_NAMES=field_2 -oo Z_POSSIBLE_NAMES=field_4
}

for ((r = 1; r <= rounds; r++)); do
  run cp cp big.TSM copy.TSM
  for t in "${tools[@]}"; do
    run "listing:$t" "${bin[$t]}" listing big.TSM "listing-$t.txt"
    run "import:$t" "${bin[$t]}" import csv points.csv "imported-$t.BDT"
    run "export:$t" "${bin[$t]}" export dxf "imported-$t.BDT" "points-$t.dxf"
  done
  run ogr2ogr ogr
done
if [[ -n $other ]]; then
  for f in listing-%s.txt imported-%s.BDT points-%s.dxf; do
    # shellcheck disable=SC2059
    cmp "$(printf "$f" new)" "$(printf "$f" other)" || { echo "outputs differ: $f" >&2; exit 1; }
  done
  echo "outputs of both tools are the same"
fi

python3 - "$rounds" "${tools[@]}" <<'EOF'
import statistics, sys
rounds, tools = int(sys.argv[1]), sys.argv[2:]
runs = {}
for line in open("times.txt"):
    label, wall, cpu, peak = line.split()
    runs.setdefault(label, []).append((float(wall), float(cpu), int(peak)))
med = lambda label, i: statistics.median(r[i] for r in runs[label])
print(f"medians of {rounds} rounds (wall s, CPU s = user + sys, peak MiB)")
for label in runs:
    print(f"  {label:16} {med(label, 0):7.3f} {med(label, 1):7.3f} {max(r[2] for r in runs[label]) / 1024:7.1f}")
size = 10 * 1024 * 1024 / 1e6
for t in tools:
    lw, lc = med("listing:" + t, 0), med("listing:" + t, 1)
    pw = [a[0] + b[0] for a, b in zip(runs["import:" + t], runs["export:" + t])]
    pc = [a[1] + b[1] for a, b in zip(runs["import:" + t], runs["export:" + t])]
    print(f"{t}: listing {size / lw:6.1f} MB/s, {lw / med('cp', 0):5.1f} x cp (wall), "
          f"peak {max(r[2] for r in runs['listing:' + t]) / 10240:4.2f} x input; "
          f"ogr2ogr / (import + export) {med('ogr2ogr', 0) / statistics.median(pw):5.1f} x (wall), "
          f"{med('ogr2ogr', 1) / statistics.median(pc):5.1f} x (CPU)")
EOF
