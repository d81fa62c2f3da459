// One line of a CSV file: the field splitting with quotes, doubled quotes
// and blanks, and the point record line built from the fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/data_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  (void)ostrel::SplitCsvFields(line);
  if (ostrel::ParseCsvLine(line).size() > 54) __builtin_trap();
  return 0;
}
