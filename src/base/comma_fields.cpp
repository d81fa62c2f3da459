#include "base/comma_fields.h"

#include "base/bytes.h"
#include "base/number_text.h"

namespace ostrel {

std::string ParseCommaFields(std::string_view line, const CommaFieldTable& table) {
  std::array<std::string, 5> fields;
  std::array<bool, 5> present{};
  std::size_t pos = 0;
  std::size_t p = 0;

  for (; p < 5; ++p) {
    const std::size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos) break;
    std::string& field = fields[p];
    const bool coordinate = IsCoordinateField(table.order[p]);
    // A coordinate is gathered whole and then fitted, so that a number
    // with an exponent keeps its exponent; a text stops at its width.
    for (std::size_t i = pos; i < comma && (coordinate || field.size() < table.widths[p]); ++i) {
      if (line[i] != ' ') field.push_back(line[i]);
    }
    if (coordinate) {
      field = FitNumberText(field, table.widths[p]);
      const double v = LeadingNumberValue(field, kStrtodNumber);
      if (v > kCoordinateMax || v < kCoordinateMin) field = "0";
    }
    present[p] = true;
    pos = comma + 1;
  }

  if (p < 5) {
    const std::string_view tail = line.substr(pos);
    if (tail.size() <= table.widths[p]) {
      std::string field(tail);
      if (table.checkTail && IsCoordinateField(table.order[p])) {
        const double v = LeadingNumberValue(field, kStrtodNumber);
        // The tail's check is strict: a bound itself reads as 0 there.
        if (v >= kCoordinateMax || v <= kCoordinateMin) field = "0";
      }
      fields[p] = std::move(field);
      present[p] = true;
    }
  }

  std::array<std::string, kPointFieldCount> point;  // by PointField
  for (std::size_t i = 0; i < 5; ++i) {
    const PointField f = table.order[i];
    std::string value = present[i] ? Trim(fields[i]) : std::string(IsCoordinateField(f) ? "0" : "");
    point[f] = std::move(value);
  }
  return BuildPointRecordLine(point[kFieldName], point[kFieldCode], point[kFieldN], point[kFieldE],
                              point[kFieldZ]);
}

}  // namespace ostrel
