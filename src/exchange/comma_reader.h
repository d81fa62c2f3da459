#pragma once
// The reader of comma-separated point lines, shared by the .pts, SV300 and
// CASS5.X imports and the instrument's comma point record. Every line reader
// returns a point record line (GBK); coordinates stay texts.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/point_record_line.h"

namespace ostrel {

// The number at the start of a text as the C library's strtod reads it in
// the "C" locale whatever the program's locale: leading white space, sign,
// digits, point, exponent; 0 when the text does not begin with a number.
double LeadingNumberValue(std::string_view text);

// How one kind of comma line is laid out: for each of the five field
// positions of the line, its width in bytes and the point field it fills
// (Name and Code are text, N, E and Z coordinates).
struct CommaFieldTable {
  std::array<std::size_t, 5> widths;
  std::array<PointField, 5> order;
  // Whether a coordinate standing in the tail of the line (after its last
  // comma) is range-checked too, with strict bounds.
  bool checkTail;
};

inline constexpr CommaFieldTable kPtsTable{
    {8, 11, 11, 11, 8},
    {kFieldName, kFieldE, kFieldN, kFieldZ, kFieldCode},
    false};
inline constexpr CommaFieldTable kSv300Table{
    {8, 8, 11, 11, 11},
    {kFieldName, kFieldCode, kFieldN, kFieldE, kFieldZ},
    true};
inline constexpr CommaFieldTable kCassTable{
    {8, 8, 11, 11, 11},
    {kFieldName, kFieldCode, kFieldE, kFieldN, kFieldZ},
    true};
inline constexpr CommaFieldTable kCommaRecordTable{
    {8, 8, 11, 11, 11},
    {kFieldName, kFieldCode, kFieldN, kFieldE, kFieldZ},
    true};

// Splits `line` at commas into up to five fields by `table`. A field before a
// comma loses its blanks and is cut to its width (a coordinate is fitted to
// it by FitNumberText, which keeps an exponent whole); a coordinate there above
// 10000000 or below -1000000 becomes "0". The tail after the last comma is
// taken whole when it fits its width (blanks kept, then trimmed), and a
// checked coordinate tail of 10000000 or more or -1000000 or less becomes
// "0"; a longer tail is dropped. Missing fields become "" (text) or "0".
std::string ParseCommaFields(std::string_view line, const CommaFieldTable& table);

// name, E, N, Z, code; the tail is not range-checked.
std::string ParsePtsLine(std::string_view line);

// What ParseSv300Line throws for a line without any comma. what() is a UTF-8
// sentence; line() holds the offending line as it stood (GBK bytes).
class Sv300LineError : public std::runtime_error {
 public:
  explicit Sv300LineError(std::string line);
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

// sequence number, name, code, N, E, Z: everything up to and including the
// first comma is skipped. Throws Sv300LineError when the line has no comma.
std::string ParseSv300Line(std::string_view line);

// name, code, E, N, Z.
std::string ParseCassLine(std::string_view line);

// name, code, N, E, Z: the text of the instrument's comma point record.
std::string ParseCommaRecord(std::string_view line);

}  // namespace ostrel
