#include "link/wire_records.h"

#include <algorithm>
#include <stdexcept>

#include "base/bytes.h"
#include "base/comma_fields.h"
#include "base/point_record_line.h"
#include "link/wire_fields.h"

namespace ostrel {

namespace {

// The comma point record: name, code, N, E, Z; a coordinate in the tail is
// range-checked as well.
constexpr CommaFieldTable kCommaRecordTable{
    {8, 8, 11, 11, 11},
    {kFieldName, kFieldCode, kFieldN, kFieldE, kFieldZ},
    true};

// Upper-cases Latin a-z and leaves every other byte alone. The second byte
// of a GBK double-byte character can fall in the a-z range; it belongs to
// its character and is skipped.
std::string UpperCaseGbk(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b >= 0x81 && b <= 0xFE) {
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - 'a' + 'A');
    }
  }
  return out;
}

void Place(std::span<char> record, std::size_t offset, std::string_view bytes) {
  std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PlacePadded(std::span<char> record, std::size_t offset, std::string_view text,
                 std::size_t width) {
  const std::size_t n = std::min(text.size(), width);
  std::copy_n(text.begin(), n, record.begin() + static_cast<std::ptrdiff_t>(offset));
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(offset + n), width - n, ' ');
}

}  // namespace

const RecordKindInfo* FindRecordKind(std::uint8_t typeByte) {
  for (const RecordKindInfo& info : RecordKindTable) {
    if (info.typeByte == typeByte) return &info;
  }
  return nullptr;
}

std::string PointRecordToLine(std::string_view payload) {
  std::string rec(payload.substr(0, kPointRecordLength));
  rec.resize(kPointRecordLength, '\0');
  const std::string_view r(rec);
  return BuildPointRecordLine(DecodeCharField(r.substr(0, 8)), DecodeCharField(r.substr(8, 8)),
                              DecodeNumberField(r.substr(16, 5)),
                              DecodeNumberField(r.substr(21, 5)),
                              DecodeNumberField(r.substr(26, 5)));
}

std::string ParseCommaRecord(std::string_view line) {
  return ParseCommaFields(line, kCommaRecordTable);
}

std::string PointTextRecordToLine(std::string_view payload) {
  std::string_view text = payload.substr(0, 53);
  text = text.substr(0, text.find('\0'));
  // A CR or LF inside a field would split the line when the job is saved.
  return BlankLineBreaks(ParseCommaRecord(text));
}

void LineToPointRecord(std::string_view line, std::span<char> record) {
  if (record.size() < kPointRecordLength) {
    throw std::length_error("point record buffer shorter than 32 bytes");
  }
  const std::string upper = UpperCaseGbk(line);
  Place(record, 0, EncodeCharField(RecordLineName(upper), 8));
  Place(record, 8, EncodeCharField(RecordLineCode(upper), 8));
  Place(record, 16, EncodeNumberField(RecordLineN(upper)));
  Place(record, 21, EncodeNumberField(RecordLineE(upper)));
  Place(record, 26, EncodeNumberField(RecordLineZ(upper)));
}

std::string LineToPointRecord(std::string_view line) {
  std::string record(kPointRecordLength, '\0');
  LineToPointRecord(line, std::span<char>(record));
  return record;
}

void LineToPointFixedText(std::string_view line, std::span<char> record) {
  if (record.size() < kPointFixedTextLength) {
    throw std::length_error("point text record buffer shorter than 49 bytes");
  }
  PlacePadded(record, 0, RecordLineName(line), 8);
  PlacePadded(record, 8, RecordLineCode(line), 8);
  PlacePadded(record, 16, RecordLineN(line), 11);
  PlacePadded(record, 27, RecordLineE(line), 11);
  PlacePadded(record, 38, RecordLineZ(line), 11);
}

std::string LineToPointFixedText(std::string_view line) {
  std::string record(kPointFixedTextLength, ' ');
  LineToPointFixedText(line, std::span<char>(record));
  return record;
}

}  // namespace ostrel
