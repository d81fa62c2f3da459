// The two conversions between the point table and JobLines on a full job
// (15999 points), and the same normalising straight over the lines as the
// command-line tool does it. Goal: each well under 10 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "document/job.h"

namespace {

using namespace ostrel;

std::vector<std::string> FullJobLines() {
  std::vector<std::string> lines;
  lines.reserve(kMaxPoints);
  for (int i = 1; i <= kMaxPoints; ++i) {
    lines.push_back(BuildPointRecordLine("P" + std::to_string(i), "CODE" + std::to_string(i % 97),
                                         std::to_string(3500000 + i) + ".123",
                                         std::to_string(500000 + i) + ".456",
                                         std::to_string(100 + i % 50) + ".78"));
  }
  return lines;
}

void BM_LoadLinesIntoTable(benchmark::State& state) {
  Job job;
  const std::vector<std::string> lines = FullJobLines();
  for (auto _ : state) {
    state.PauseTiming();
    ClearTable(job);
    job.JobLines = lines;
    state.ResumeTiming();
    LoadLinesIntoTable(job);
    benchmark::DoNotOptimize(job.Table.Cell(kColName, kMaxPoints).data());
  }
}
BENCHMARK(BM_LoadLinesIntoTable)->Unit(benchmark::kMillisecond);

void BM_BuildLinesFromTable(benchmark::State& state) {
  Job job;
  job.JobLines = FullJobLines();
  LoadLinesIntoTable(job);
  for (auto _ : state) {
    BuildLinesFromTable(job);
    benchmark::DoNotOptimize(job.JobLines.data());
  }
  if (job.JobLines.size() != static_cast<std::size_t>(kMaxPoints)) state.SkipWithError("lost points");
}
BENCHMARK(BM_BuildLinesFromTable)->Unit(benchmark::kMillisecond);

void BM_NormalisePointLines(benchmark::State& state) {
  const std::vector<std::string> lines = FullJobLines();
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::vector<std::string> normalised = NormalisePointLines(lines);
    kept = normalised.size();
    benchmark::DoNotOptimize(normalised.data());
  }
  if (kept != static_cast<std::size_t>(kMaxPoints)) state.SkipWithError("lost points");
}
BENCHMARK(BM_NormalisePointLines)->Unit(benchmark::kMillisecond);

}  // namespace
