// Computing a day of field work: 15999 observations (the most points a job
// holds) in an RW5 field book, read, oriented on two backsights per
// station, computed with their checks and written as a report and point
// lines. Goal: well under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "cogo/polar_computation.h"
#include "document/field_book_job.h"
#include "observations/computation_report.h"
#include "observations/rw5_reader.h"

namespace ostrel {
namespace {

constexpr int kObservations = 15999;
constexpr int kPerStation = 200;

std::string DayOfWork() {
  std::string text = "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\n";
  char line[160];
  for (int i = 0; i < kObservations; ++i) {
    if (i % kPerStation == 0) {
      const int s = i / kPerStation;
      std::snprintf(line, sizeof line,
                    "OC,OPS%d,N %d.000,E 5000.000,EL100.000\nLS,HI1.500,HR1.800\n"
                    "BK,OPS%d,BPA%d,BS0.0000,BC0.0000\nBK,OPS%d,BPB%d,BS90.0000,BC90.0005\n",
                    s, 1000 + s * 10, s, s, s, s);
      text += line;
    }
    std::snprintf(line, sizeof line, "SS,OPS%d,FPP%d,AR%d.%02d%02d,ZE89.5930,SD%d.%03d,--C%d\n",
                  i / kPerStation, i, i % 360, i % 60, (i * 7) % 60, 10 + i % 300, i % 1000, i % 7);
    text += line;
  }
  return text;
}

void BM_ComputeFifteenThousandObservations(benchmark::State& state) {
  const std::string text = DayOfWork();
  for (auto _ : state) {
    FieldBookRead read = ReadRw5(text);
    if (read.error) state.SkipWithError(read.error->reason.c_str());
    const cogo::ComputeOptions options;
    const cogo::ComputeOutcome outcome = cogo::Compute(read.book.stations, options);
    const std::string report = ComputationReport(
        ReportSource{"day.rw5", read.book.format, read.book.angleUnit, read.book.distanceUnit}, options,
        outcome.computation);
    const FieldBookPoints points = ComputedPointLines(outcome.computation);
    benchmark::DoNotOptimize(report.data());
    benchmark::DoNotOptimize(points.lines.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kObservations);
}
BENCHMARK(BM_ComputeFifteenThousandObservations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel
