// Line files: any bytes split at CR LF, CR or LF. No line keeps a line end,
// and writing the lines back with CR LF and splitting again gives the same
// lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/line_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = ostrel::SplitLines(bytes);
  std::size_t total = 0;
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    total += line.size();
  }
  if (total > bytes.size()) __builtin_trap();
  if (ostrel::SplitLines(ostrel::JoinLinesCrLf(lines)) != lines) __builtin_trap();
  return 0;
}
