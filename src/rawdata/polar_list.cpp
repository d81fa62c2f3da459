#include "rawdata/polar_list.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/progress.h"
#include "rawdata/raw_listing.h"
#include "rawdata/raw_number_format.h"

namespace ostrel {

std::string FormatPolarStationLine(std::string_view block, const RawDecoderSettings& settings) {
  using namespace raw_offset;
  std::string line;
  AppendRawCoordinateFields(line, block, settings, {kCoord2, kCoord1, kCoord3});
  return line;
}

std::string FormatPolarDistLine(std::string_view block, const RawDecoderSettings& settings) {
  using namespace raw_offset;
  const ByteOrder order = settings.byteOrder;
  std::string line;
  AppendRawNameField(line, block, kName, kNameWidth);
  AppendRawField(line, FormatLength(ReadRawFloat(block, kLengthA, order), settings));
  AppendRawField(line, FormatLength(ReadRawFloat(block, kLengthB, order), settings));
  AppendRawField(line, FormatAngle(ReadRawU32(block, kAngleB, order), settings));
  AppendRawField(line, FormatAngle(ReadRawU32(block, kAngleA, order), settings));
  AppendRawCodeIfAny(line, block);
  return line;
}

void BuildPolarList(std::string_view rawStream, const RawDecoderSettings& settings,
                    std::vector<std::string>& list, Progress* progress) {
  const std::size_t count = rawStream.size() / kRawBlockSize;
  const auto blockAt = [&](std::size_t i) {
    return rawStream.substr(i * kRawBlockSize, kRawBlockSize);
  };
  const auto kind = [&](std::size_t i) { return static_cast<RawBlockKind>(RawKindByte(blockAt(i))); };

  // For every group byte, the BS and DIST blocks of that group in stream
  // order. A station's scan runs from the block after it to the end of the
  // stream and on from the start up to itself, so only these blocks need
  // visiting rather than the whole stream once per station.
  std::array<std::vector<std::uint32_t>, 256> members;
  for (std::size_t i = 0; i < count; ++i) {
    const RawBlockKind k = kind(i);
    if (k == RawBlockKind::Bs || k == RawBlockKind::Dist) {
      members[RawGroupByte(blockAt(i))].push_back(static_cast<std::uint32_t>(i));
    }
  }

  std::vector<std::string> backsights;
  for (std::size_t i = 0; i < count; ++i) {
    if (kind(i) != RawBlockKind::Stn) continue;
    StepProgress(progress, i);
    if (!list.empty()) list.emplace_back();
    list.push_back(FormatPolarStationLine(blockAt(i), settings));
    const std::size_t stationPos = list.size() - 1;

    const auto& group = members[RawGroupByte(blockAt(i))];
    const auto after = std::upper_bound(group.begin(), group.end(), i) - group.begin();
    backsights.clear();
    for (std::size_t step = 0; step < group.size(); ++step) {
      const std::size_t k = group[(static_cast<std::size_t>(after) + step) % group.size()];
      if (kind(k) == RawBlockKind::Bs) {
        backsights.push_back(FormatPolarStationLine(blockAt(k), settings));
      } else {
        list.push_back(FormatPolarDistLine(blockAt(k), settings));
      }
    }
    // Each backsight goes directly after its station line, so the last one
    // found ends up first.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(stationPos) + 1,
                std::make_move_iterator(backsights.rbegin()),
                std::make_move_iterator(backsights.rend()));
  }
}

}  // namespace ostrel
