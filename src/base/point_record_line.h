#pragma once
// The point record line: one point as a fixed-width GBK text line.
// Name in bytes 1-9, code 10-18, N 19-30, E 31-42, Z 43-54 (1-based), each
// value left-aligned and padded with spaces. This is the only place that
// knows the columns; every producer and consumer goes through it.
#include <string>
#include <string_view>

namespace ostrel {

// The most points one job holds (and a point file carries).
inline constexpr int kMaxPoints = 15999;

// The five fields of a point, in the order the program lists them (the point
// table's columns, the user-defined format's lists). The record line keeps
// them in another order: name, code, N, E, Z.
enum PointField : int {
  kFieldName = 0,
  kFieldN = 1,
  kFieldE = 2,
  kFieldZ = 3,
  kFieldCode = 4,
};
inline constexpr int kPointFieldCount = 5;

// N, E and Z hold numbers; name and code hold text.
constexpr bool IsCoordinateField(PointField field) {
  return field == kFieldN || field == kFieldE || field == kFieldZ;
}

// The coordinates a point may have, in metres. Whether a bound itself is
// inside depends on the reader: each comparison says so where it is made.
inline constexpr double kCoordinateMax = 10000000.0;
inline constexpr double kCoordinateMin = -1000000.0;

std::string BuildPointRecordLine(std::string_view name, std::string_view code,
                                 std::string_view n, std::string_view e,
                                 std::string_view z);

// Each reader cuts its fixed read range (the part of it that exists) and
// trims it. No validation: a short or blank line gives empty fields.
std::string RecordLineName(std::string_view line);  // bytes 1-8
std::string RecordLineCode(std::string_view line);  // bytes 10-17
std::string RecordLineN(std::string_view line);     // bytes 19-29
std::string RecordLineE(std::string_view line);     // bytes 31-41
std::string RecordLineZ(std::string_view line);     // bytes 43-53

// The five fields as the readers above give them, as views into the line.
struct RecordLineFields {
  std::string_view name, code, n, e, z;
};
RecordLineFields ReadRecordLineFields(std::string_view line);

}  // namespace ostrel
