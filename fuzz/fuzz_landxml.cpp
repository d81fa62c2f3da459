// A whole LandXML file as Import reads it: the XML parse, the refusal of
// document type declarations, the units, every CgPoint's name, code and
// coordinates, references between points, and the limit on points.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "base/point_record_line.h"
#include "exchange/landxml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto points = ostrel::ReadLandXmlPoints(bytes);
    if (!points) return 0;
    if (points->lines.size() > static_cast<std::size_t>(ostrel::kMaxPoints)) __builtin_trap();
    if (points->lines.size() > points->total) __builtin_trap();
    for (const std::string& line : points->lines) {
      // Name and code within 8 bytes, each coordinate within 11.
      if (line.size() > 54) __builtin_trap();
    }
  } catch (const std::runtime_error&) {
    // Refused (LandXmlError), or a build without LandXML.
  }
  return 0;
}
