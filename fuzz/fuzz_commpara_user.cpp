// The settings file "Commpara" as another tool may have left it, read for
// the user-defined export format. A section that reads as valid is written
// back by the rules of the format dialog and must read again as a valid
// section with the same field order (a name or extension may lose control
// bytes at its ends, which the reader trims); a second rewrite then changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/line_file.h"
#include "exchange/user_defined_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines =
      ostrel::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  ostrel::UserDefinedFormat format;
  const bool valid = ostrel::ParseUserDefinedSection(lines, format);
  const ostrel::UserDefinedFormat written =
      valid ? format : ostrel::ExportFallbackFormat();
  const auto rewritten = ostrel::ReplaceUserDefinedSection(lines, written);
  ostrel::UserDefinedFormat again;
  if (!ostrel::ParseUserDefinedSection(rewritten, again)) __builtin_trap();
  if (again.FieldOrder != written.FieldOrder || again.AddSequence != written.AddSequence) {
    __builtin_trap();
  }
  ostrel::UserDefinedFormat third;
  if (!ostrel::ParseUserDefinedSection(ostrel::ReplaceUserDefinedSection(rewritten, again), third) ||
      !(third == again)) {
    __builtin_trap();
  }
  return 0;
}
