// The comma line readers of the .pts, SV300 and CASS5.X imports and of the
// instrument's comma point record, over any line. Whatever the line, each
// gives a point record line of 54 bytes at most (name 9, code 9, three
// coordinates of 12), and only an SV300 line without a comma is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "exchange/comma_reader.h"
#include "link/wire_records.h"

namespace {

void CheckRecordLine(const std::string& line) {
  if (line.size() > 54) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  CheckRecordLine(ostrel::ParsePtsLine(line));
  CheckRecordLine(ostrel::ParseCassLine(line));
  CheckRecordLine(ostrel::ParseCommaRecord(line));
  try {
    CheckRecordLine(ostrel::ParseSv300Line(line));
  } catch (const ostrel::Sv300LineError&) {
    if (line.find(',') != std::string_view::npos) __builtin_trap();
  }
  (void)ostrel::LeadingNumberValue(line, ostrel::kPlainNumber);
  (void)ostrel::LeadingNumberValue(line, ostrel::kStrtodNumber);
  return 0;
}
