// The polar list straight over any byte stream, without the load's checks:
// station, backsight and distance blocks in any order and any group.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rawdata/polar_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ostrel::RawDecoderSettings s;
  s.byteOrder = (data[0] & 1) ? ostrel::ByteOrder::LsbFirst : ostrel::ByteOrder::MsbFirst;
  s.distanceUnit = (data[0] >> 1) % 3;
  s.angleUnit = (data[0] >> 3) % 3;
  std::vector<std::string> list;
  ostrel::BuildPolarList(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), s,
                         list);
  return 0;
}
