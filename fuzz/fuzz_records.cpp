// Every kind of received record as the link hands it over: a payload of the
// kind's full length with a zero put behind it. The first byte picks the
// kind; the payload is the rest, cut or zero-filled to the kind's length.
// The handlers also get views shorter than the layout, which they must read
// as if the missing bytes were zero.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/observation_listing.h"
#include "link/wire_records.h"
#include "rawdata/raw_listing.h"

namespace {

void Handle(ostrel::RecordKind kind, std::string_view payload, std::vector<std::string>& lines,
            ostrel::RawDecoderSettings& settings) {
  switch (kind) {
    case ostrel::RecordKind::PointRecord:
      lines.push_back(ostrel::PointRecordToLine(payload));
      break;
    case ostrel::RecordKind::PointTextRecord:
      lines.push_back(ostrel::PointTextRecordToLine(payload));
      break;
    case ostrel::RecordKind::ObservationRecord:
      ostrel::ListObservationRecord(payload, lines);
      break;
    case ostrel::RecordKind::TargetCoordRecord:
      ostrel::ListTargetCoordRecord(payload, lines);
      break;
    case ostrel::RecordKind::AngleDistanceRecord:
      ostrel::ListAngleDistanceRecord(payload, lines);
      break;
    case ostrel::RecordKind::AngleRecord:
      ostrel::ListAngleRecord(payload, lines);
      break;
    case ostrel::RecordKind::StationRecord:
      ostrel::ListStationRecord(payload, lines);
      break;
    case ostrel::RecordKind::RawBlockRecord:
      ostrel::DecodeRawBlock(payload, settings, lines);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ostrel::RecordKindInfo& info =
      ostrel::RecordKindTable[data[0] % ostrel::RecordKindTable.size()];
  std::string buffer(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t given = buffer.size();
  buffer.resize(info.payloadLength + 1, '\0');
  buffer.back() = '\0';

  std::vector<std::string> lines;
  ostrel::RawDecoderSettings settings;
  Handle(info.kind, std::string_view(buffer).substr(0, info.payloadLength), lines, settings);
  if (given < info.payloadLength) {
    // Only the bytes that came, in a buffer of exactly that size.
    const std::string shortPayload = buffer.substr(0, given);
    Handle(info.kind, shortPayload, lines, settings);
  }
  return 0;
}
