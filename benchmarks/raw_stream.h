#pragma once
// Raw measurement data for the benchmarks: blocks of every kind made from a
// running number, as a day's work of an instrument might hold them.
#include <cstdint>
#include <iterator>
#include <string>

#include "rawdata/raw_listing.h"
#include "rawdata/raw_number_format.h"

namespace ostrel::bench {

inline std::string Block(RawBlockKind kind, std::uint32_t n, ByteOrder o) {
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

// A stream of at most `bytes` bytes: INST and UNIT first, then stations each
// followed by a backsight and observations of every kind, with a UNIT block
// now and then. (benchmarks/big_inputs.py writes the same mix to a file.)
inline std::string MixedStream(std::size_t bytes) {
  const ByteOrder o = ByteOrder::LsbFirst;
  std::string stream(kRawBlockSize, '\0');
  stream[0] = static_cast<char>(RawBlockKind::Inst);
  stream.replace(1, 6, "QLM417");
  const RawBlockKind cycle[] = {RawBlockKind::Stn, RawBlockKind::Bs,   RawBlockKind::Dist,
                                RawBlockKind::Dist, RawBlockKind::Ang,  RawBlockKind::Dist,
                                RawBlockKind::Bkb, RawBlockKind::Crd,  RawBlockKind::Pt,
                                RawBlockKind::Dist, RawBlockKind::Dist, RawBlockKind::Job};
  stream.reserve(bytes);
  std::uint32_t n = 0;
  while (stream.size() + kRawBlockSize <= bytes) {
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

}  // namespace ostrel::bench
