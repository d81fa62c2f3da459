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

void ForEachPolarLine(std::string_view rawStream, const RawDecoderSettings& settings,
                      const std::function<void(std::string_view)>& line, bool afterOtherLines,
                      Progress* progress) {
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

  bool separate = afterOtherLines;
  std::vector<std::string> backsights;
  for (std::size_t i = 0; i < count; ++i) {
    if (kind(i) != RawBlockKind::Stn) continue;
    StepProgress(progress, i);
    if (separate) line({});
    separate = true;
    const auto& group = members[RawGroupByte(blockAt(i))];
    const auto after = static_cast<std::size_t>(std::upper_bound(group.begin(), group.end(), i) - group.begin());
    const auto scan = [&](RawBlockKind wanted, auto&& visit) {
      for (std::size_t step = 0; step < group.size(); ++step) {
        const std::size_t k = group[(after + step) % group.size()];
        if (kind(k) == wanted) visit(blockAt(k));
      }
    };
    // The station line; then its backsights, each put directly after the
    // station line as it is found, so the last one found comes first; then
    // the distances in the order of the scan.
    line(FormatPolarStationLine(blockAt(i), settings));
    backsights.clear();
    scan(RawBlockKind::Bs, [&](std::string_view b) { backsights.push_back(FormatPolarStationLine(b, settings)); });
    for (auto it = backsights.rbegin(); it != backsights.rend(); ++it) line(*it);
    scan(RawBlockKind::Dist, [&](std::string_view b) { line(FormatPolarDistLine(b, settings)); });
  }
}

void BuildPolarList(std::string_view rawStream, const RawDecoderSettings& settings,
                    std::vector<std::string>& list, Progress* progress) {
  ForEachPolarLine(rawStream, settings, [&](std::string_view line) { list.emplace_back(line); },
                   !list.empty(), progress);
}

}  // namespace ostrel
