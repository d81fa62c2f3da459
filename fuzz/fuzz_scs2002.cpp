// A whole SCS2002 file: split into lines as the import reads it, the shape
// checks (count line, five lines per point, "E" at the end) and the
// coordinates read from each group.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/line_file.h"
#include "exchange/data_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = ostrel::SplitLines(bytes);
  const auto points = ostrel::ReadScs2002Lines(lines);
  if (points && points->size() > 15999) __builtin_trap();
  (void)ostrel::Scs2002Coordinate(bytes);
  return 0;
}
