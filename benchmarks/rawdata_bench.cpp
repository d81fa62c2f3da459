// Decoding raw measurement data: a 10 MB stream of mixed blocks into
// listing lines (goal: under 200 ms), and the polar list of a day's work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rawdata/PolarList.h"
#include "rawdata/Qlmrawconv.h"
#include "rawdata/RawNumberFormat.h"

namespace ostrel {
namespace {

constexpr std::size_t kStreamBytes = 10 * 1024 * 1024;

std::string Block(RawBlockKind kind, std::uint32_t n, ByteOrder o) {
  std::string b(kRawBlockSize, '\0');
  b[0] = static_cast<char>(kind);
  const std::string name = "P" + std::to_string(n % 100000);
  b.replace(1, name.size(), name);
  if (n % 3 == 0) b.replace(10, 4, "TREE");
  b[raw_offset::kGroup] = static_cast<char>(n / 50 % 256);
  switch (kind) {
    case RawBlockKind::Dist:
    case RawBlockKind::Ang:
    case RawBlockKind::Bkb:
      PutRawFloat(b, raw_offset::kLengthA, 1.5f + static_cast<float>(n % 7) * 0.001f, o);
      PutRawFloat(b, raw_offset::kLengthB, 100.0f + static_cast<float>(n % 997) * 0.137f, o);
      PutRawU32(b, raw_offset::kAngleA, n * 7919u % 1296000u, o);
      PutRawU32(b, raw_offset::kAngleB, n * 104729u % 1296000u, o);
      break;
    case RawBlockKind::Pt:
      for (std::size_t at : {raw_offset::kPointCoord1, raw_offset::kPointCoord2,
                             raw_offset::kPointCoord3}) {
        PutRawCoordinate(b, at, RawCoordinate{static_cast<std::int32_t>(n % 90000) - 300,
                                              static_cast<std::int16_t>(n % 1000)}, o);
      }
      break;
    default:  // the coordinate layout
      PutRawFloat(b, raw_offset::kLengthA, 1.6f, o);
      for (std::size_t at : {raw_offset::kCoord1, raw_offset::kCoord2, raw_offset::kCoord3}) {
        PutRawCoordinate(b, at, RawCoordinate{static_cast<std::int32_t>(n % 90000) - 300,
                                              static_cast<std::int16_t>(n % 1000)}, o);
      }
      break;
  }
  return b;
}

// INST and UNIT first, then stations each followed by a backsight and
// observations of every kind, with a UNIT block now and then.
std::string MixedStream() {
  const ByteOrder o = ByteOrder::LsbFirst;
  std::string stream(kRawBlockSize, '\0');
  stream[0] = static_cast<char>(RawBlockKind::Inst);
  stream.replace(1, 6, "QLM417");
  const RawBlockKind cycle[] = {RawBlockKind::Stn, RawBlockKind::Bs,   RawBlockKind::Dist,
                                RawBlockKind::Dist, RawBlockKind::Ang,  RawBlockKind::Dist,
                                RawBlockKind::Bkb, RawBlockKind::Crd,  RawBlockKind::Pt,
                                RawBlockKind::Dist, RawBlockKind::Dist, RawBlockKind::Job};
  std::uint32_t n = 0;
  while (stream.size() + kRawBlockSize <= kStreamBytes) {
    if (n % 5000 == 1) {
      std::string unit(kRawBlockSize, '\0');
      unit[0] = static_cast<char>(RawBlockKind::Unit);
      unit[3] = 1;
      unit[4] = 2;
      PutRawFloat(unit, 13, 1.0f, o);
      stream += unit;
    } else {
      stream += Block(cycle[n % std::size(cycle)], n, o);
    }
    ++n;
  }
  return stream;
}

void BM_DecodeRawStreamToListing(benchmark::State& state) {
  const std::string stream = MixedStream();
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
