#pragma once
// Record layouts of the instrument link: the eight record kinds the
// instrument announces by a type byte, and the conversions between point
// records and point record lines in both directions.
//
// Payloads are raw bytes held in std::string / std::string_view. A text
// payload is read as one text up to its first zero byte (the receiver puts a
// zero behind every payload), never beyond the view it is given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

enum class RecordKind {
  PointRecord,          // 0xAA, coded point
  PointTextRecord,      // 0x06, comma-separated point text
  ObservationRecord,    // 0xAF, coded observation
  TargetCoordRecord,    // 0xA0, fixed-column text
  AngleDistanceRecord,  // 0xA1, fixed-column text
  AngleRecord,          // 0xA2, fixed-column text
  StationRecord,        // 0xA3, fixed-column text
  RawBlockRecord,       // 0xA8, one raw measurement block
};

struct RecordKindInfo {
  std::uint8_t typeByte;
  RecordKind kind;
  std::size_t payloadLength;
  bool pointKind;  // becomes a point record line; the others are measurements
};

// The one table of record kinds the receiver looks type bytes up in.
inline constexpr std::array<RecordKindInfo, 8> RecordKindTable{{
    {0xAA, RecordKind::PointRecord, 32, true},
    {0x06, RecordKind::PointTextRecord, 53, true},
    {0xAF, RecordKind::ObservationRecord, 51, false},
    {0xA0, RecordKind::TargetCoordRecord, 56, false},
    {0xA1, RecordKind::AngleDistanceRecord, 47, false},
    {0xA2, RecordKind::AngleRecord, 39, false},
    {0xA3, RecordKind::StationRecord, 56, false},
    {0xA8, RecordKind::RawBlockRecord, 42, false},
}};

// The entry of a type byte, or nullptr when the byte announces no record.
const RecordKindInfo* FindRecordKind(std::uint8_t typeByte);

// The longest payload of any kind (a receive buffer needs one byte more for
// the zero put behind the payload).
inline constexpr std::size_t kMaxPayloadLength = 56;

// The two layouts a point is sent in; the instrument picks one by the byte it
// asks for the next point with (see the transfer protocol's request bytes).
inline constexpr std::size_t kPointRecordLength = 32;
inline constexpr std::size_t kPointFixedTextLength = 49;

// A received PointRecord (32 bytes; a shorter view reads missing bytes as
// zero) as a point record line: names through the character code, N, E, Z
// with three decimals.
std::string PointRecordToLine(std::string_view payload);

// The text of the instrument's comma point record (name, code, N, E, Z) as a
// point record line, split by base/comma_fields.h; the tail is range-checked.
std::string ParseCommaRecord(std::string_view line);

// A received PointTextRecord (up to 53 bytes, text ends at the first zero
// byte) as a point record line, read by ParseCommaRecord; CR and LF bytes
// in it become blanks.
std::string PointTextRecordToLine(std::string_view payload);

// Fills bytes 0-30 of `record` (at least 32 bytes, else std::length_error)
// from a point record line: names upper-cased (a-z only) and coded, N, E, Z
// packed. Byte 31, the spare byte, is left as it is. Use NumberFitsField on
// the line's N, E, Z to learn whether the numbers went over faithfully.
void LineToPointRecord(std::string_view line, std::span<char> record);
// The same as a fresh 32-byte record whose spare byte is zero.
std::string LineToPointRecord(std::string_view line);

// Fills bytes 0-48 of `record` (at least 49 bytes, else std::length_error)
// with name and code left-aligned in 8 blanks-filled bytes and N, E, Z in 11,
// as the line holds them (no upper-casing, no terminating zero).
void LineToPointFixedText(std::string_view line, std::span<char> record);
// The same as a 49-byte string.
std::string LineToPointFixedText(std::string_view line);

}  // namespace ostrel
