#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) into build-fuzz/ and runs each for SECONDS (default 60):
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 600 fuzz_tsm
#
# Each target starts from its seeds in fuzz/corpus/<target>/ and the kept
# findings in fuzz/regressions/<target>/, and keeps what it finds in
# build-fuzz/corpus/<target>/ (carried over between runs). A crash stops the
# script with a non-zero status; the input that caused it is left in
# build-fuzz/artifacts/<target>/ — replay it with
#   build-fuzz/bin/<target> <file>
# fix the fault, and keep the input in fuzz/regressions/<target>/: the test
# suite replays it from then on (test replay_<target>), with a test of the
# module it hit where one shows the fault more plainly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
# Compiler cache entries keyed on paths inside the checkout, so a fresh
# clone of the same sources reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

seconds=${1:-60}
shift || true

# Warnings are errors in the g++ builds; here a clang-only warning must not
# stop the fuzzing.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DOSTREL_BUILD_FUZZERS=ON \
  -DOSTREL_BUILD_APP=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz

if (($#)); then
  targets=("$@")
else
  targets=()
  for f in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$f" .cpp)")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Two targets at a time (OSTREL_FUZZ_JOBS), one per core.
parallel=${OSTREL_FUZZ_JOBS:-2}
rm -f build-fuzz/failed

run_target() {
  local t=$1
  local work=build-fuzz/corpus/$t
  local artifacts=build-fuzz/artifacts/$t
  local kept=()
  [[ -d fuzz/regressions/$t ]] && kept=("fuzz/regressions/$t")
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$t"
  if ! "build-fuzz/bin/$t" "$work" "fuzz/corpus/$t" "${kept[@]}" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" >"build-fuzz/$t.log" 2>&1; then
    echo "$t" >>build-fuzz/failed
  fi
}

running=0
for t in "${targets[@]}"; do
  echo "== $t: ${seconds}s"
  run_target "$t" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

for t in "${targets[@]}"; do
  echo "$t: $(grep -E '^stat::number_of_executed_units' "build-fuzz/$t.log" | awk '{print $2}') runs"
done
if [[ -s build-fuzz/failed ]]; then
  while read -r t; do
    echo "== $t failed:"
    tail -n 60 "build-fuzz/$t.log"
  done <build-fuzz/failed
  echo "fuzz targets that failed: $(tr '\n' ' ' <build-fuzz/failed)(inputs in build-fuzz/artifacts/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each without a finding"
