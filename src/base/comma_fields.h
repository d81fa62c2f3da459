#pragma once
// The comma-separated point line: up to five fields split at commas, made
// into a point record line by a table of widths and field order. The .pts,
// SV300 and CASS5.X imports (exchange/comma_reader.h) and the instrument's
// comma point record (link/wire_records.h) each read their lines by a table
// of their own. Coordinates stay texts.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/point_record_line.h"

namespace ostrel {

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

// Splits `line` at commas into up to five fields by `table`. A field before a
// comma loses its blanks and is cut to its width (a coordinate is fitted to
// it by FitNumberText, which keeps an exponent whole); a coordinate there above
// 10000000 or below -1000000 becomes "0". The tail after the last comma is
// taken whole when it fits its width (blanks kept, then trimmed), and a
// checked coordinate tail of 10000000 or more or -1000000 or less becomes
// "0"; a longer tail is dropped. Missing fields become "" (text) or "0".
// A coordinate's value for those checks is the number at its start as
// strtod reads it (kStrtodNumber).
std::string ParseCommaFields(std::string_view line, const CommaFieldTable& table);

}  // namespace ostrel
