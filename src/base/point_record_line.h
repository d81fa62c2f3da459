#pragma once
// The point record line: one point as a fixed-width GBK text line.
// Name in bytes 1-9, code 10-18, N 19-30, E 31-42, Z 43-54 (1-based), each
// value left-aligned and padded with spaces. This is the only place that
// knows the columns; every producer and consumer goes through it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The largest N, E or Z, of either sign, that survey coordinates reach
// (eastings with the zone number in front run to some 6e7 m). Measuring,
// drawing and placing on the earth take a number beyond it for no
// coordinate at all: 1e308 only gives infinities and pictures of nothing.
inline constexpr double kSurveyCoordinateLimit = 1.0e8;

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

// ---- The points a job keeps ----
//
// A point job keeps a point only when its name, N and E are filled, and
// keeps it in one form: that is how Save and Export write the point table,
// and how the command-line tool writes the points of a file it converts.
// The rule lives here once, over fields (the window's table cells) and over
// lines (a file's lines).

// Whether a point is filled: its name, N and E each hold a byte above 32
// (a field of blanks and control bytes is empty). Code and Z may be empty.
bool IsFilledPoint(const RecordLineFields& fields);

// The record line a job keeps for `fields`, or nothing when the point is not
// filled. Name and code are written as they are; N, E and Z are fitted into
// kNumberFieldWidth bytes (FitNumberText: a number with an exponent is
// rounded, any other longer text is cut), and an empty Z is written as
// "0.000" (a Z of blanks is not empty and stays).
std::optional<std::string> KeptPointRecordLine(const RecordLineFields& fields);

// Point record lines as a point job keeps them: of the first kMaxPoints
// lines (the rest are dropped), each read by ReadRecordLineFields and
// written by KeptPointRecordLine, in order. Lines that are no filled point
// (blank, shorter than the E field, a name without N or E) leave no line
// and no gap. A line of another file kind (a name of more than 8 bytes, a
// coordinate running into the next field) is read by the fixed ranges all
// the same, as the table would show it. Bytes are kept as they are: a GBK
// name cut in half at byte 8 stays cut.
std::vector<std::string> NormalisePointLines(const std::vector<std::string>& lines);

}  // namespace ostrel
