// Speed of the wire codecs: a point record each way and one comma line.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>

#include "base/point_record_line.h"
#include "exchange/comma_reader.h"
#include "link/wire_fields.h"
#include "link/wire_records.h"

namespace {

const std::string kLine =
    ostrel::BuildPointRecordLine("pt-1024", "wall", "4521345.678", "-523456.125", "1234.5678");

void BM_EncodePointRecord(benchmark::State& state) {
  std::array<char, 57> buffer{};
  for (auto _ : state) {
    ostrel::LineToPointRecord(kLine, std::span<char>(buffer));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EncodePointRecord);

void BM_DecodePointRecord(benchmark::State& state) {
  const std::string record = ostrel::LineToPointRecord(kLine);
  for (auto _ : state) {
    std::string line = ostrel::PointRecordToLine(record);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_DecodePointRecord);

void BM_EncodeNumberField(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = ostrel::EncodeNumberField("4521345.678");
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EncodeNumberField);

void BM_ParseCommaLine(benchmark::State& state) {
  const std::string line = "PT1024,WALL,-523456.125,4521345.678,1234.568";
  for (auto _ : state) {
    std::string record = ostrel::ParseCassLine(line);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_ParseCommaLine);

}  // namespace
