// Decoding raw measurement data: a 10 MB stream of mixed blocks into
// listing lines (goal: under 200 ms), the same from a file into a listing
// file (goal: at most 5 times a copy of the file) and into a job, and the
// polar list of a day's work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "document/job.h"
#include "base/line_file.h"

#include "raw_stream.h"
#include "rawdata/polar_list.h"
#include "rawdata/raw_listing.h"
#include "rawdata/raw_number_format.h"
#include "document/tsm_job.h"
#include "rawdata/tsm_file.h"

namespace ostrel {
namespace {

constexpr std::size_t kStreamBytes = 10 * 1024 * 1024;
using bench::Block;
using bench::MixedStream;

void BM_DecodeRawStreamToListing(benchmark::State& state) {
  const std::string stream = MixedStream(kStreamBytes);
  for (auto _ : state) {
    RawDecoderSettings settings;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at + kRawBlockSize <= stream.size(); at += kRawBlockSize) {
      DecodeRawBlock(std::string_view(stream).substr(at, kRawBlockSize), settings, lines);
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_DecodeRawStreamToListing)->Unit(benchmark::kMillisecond);

std::string RawFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "ostrel-bench-raw.TSM").string();
    WriteFileSafely(p, MixedStream(kStreamBytes));
    return p;
  }();
  return path;
}

// The processor time of `work`, in seconds (user and system, as the
// whole-process timings count it).
template <typename Work>
double CpuSeconds(Work&& work) {
  const std::clock_t start = std::clock();
  work();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// A plain copy of the file as the tool writes files: read through in
// pieces, written safely.
void CopyFile(const std::string& from, const std::string& to) {
  SafeFileWriter writer(to);
  ReadFileInPieces(from, std::size_t{64} << 10, [&](std::string_view bytes) { writer.Write(bytes); });
  writer.Commit();
}

// `ostrel listing` of a 10 MB raw-data file, in process: the file read
// through in pieces and its listing written as it is decoded (goal: at
// most 5 times the processor time of copying the file; the counter
// times_copy is that ratio, a copy and a listing timed in every round).
void BM_RawFileToListingFile(benchmark::State& state) {
  const std::string out = RawFile() + ".txt";
  const std::string copy = RawFile() + ".copy";
  double listing = 0;
  double copying = 0;
  for (auto _ : state) {
    copying += CpuSeconds([&] { CopyFile(RawFile(), copy); });
    listing += CpuSeconds([&] {
      RawDecoderSettings settings;
      WriteTsmListingFileFrom(out, RawFile(), settings);
    });
  }
  std::remove(out.c_str());
  std::remove(copy.c_str());
  state.counters["times_copy"] = copying > 0 ? listing / copying : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kStreamBytes));
}
BENCHMARK(BM_RawFileToListingFile)->Unit(benchmark::kMillisecond);

// Open's work on the same file: its bytes kept as the job's stream and
// decoded into the job's lines, as the window then shows them.
void BM_OpenRawFileIntoJob(benchmark::State& state) {
  for (auto _ : state) {
    Job job;
    LoadTsmFile(job, RawFile());
    benchmark::DoNotOptimize(job.JobLines.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kStreamBytes));
}
BENCHMARK(BM_OpenRawFileIntoJob)->Unit(benchmark::kMillisecond);

// A day's work: 255 stations (one group byte each, as the instrument
// numbers them), a backsight and 100 distance observations per station.
std::string StationStream() {
  const ByteOrder o = ByteOrder::LsbFirst;
  std::string stream;
  std::uint32_t n = 0;
  for (int station = 1; station <= 255; ++station) {
    const auto group = static_cast<char>(station);
    std::string stn = Block(RawBlockKind::Stn, n++, o);
    stn[raw_offset::kGroup] = group;
    std::string bs = Block(RawBlockKind::Bs, n++, o);
    bs[raw_offset::kGroup] = group;
    stream += stn + bs;
    for (int i = 0; i < 100; ++i) {
      std::string dist = Block(RawBlockKind::Dist, n++, o);
      dist[raw_offset::kGroup] = group;
      stream += dist;
    }
  }
  return stream;
}

void BM_BuildPolarList(benchmark::State& state) {
  const std::string stream = StationStream();
  RawDecoderSettings settings;
  settings.byteOrder = ByteOrder::LsbFirst;
  for (auto _ : state) {
    std::vector<std::string> list;
    BuildPolarList(stream, settings, list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_BuildPolarList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel
