// Point record lines written as GSI-16 blocks and SDR33 records: whatever
// a job holds, a point that fits is written at the format's fixed widths,
// and every byte written is ASCII.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/line_file.h"
#include "base/point_record_line.h"
#include "exchange/instrument_points.h"

namespace {

void CheckAscii(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : ostrel::NormalisePointLines(ostrel::SplitLines(bytes))) {
    if (ostrel::FitsGsi16(line)) {
      const std::string block = ostrel::FormatGsi16Block(line);
      // '*', then 24 bytes for each of four or five words.
      if (block.size() != 97 && block.size() != 121) __builtin_trap();
      CheckAscii(block);
    }
    if (ostrel::FitsSdr33(line)) {
      const std::string record = ostrel::FormatSdr33Record(line);
      if (record.size() != 84) __builtin_trap();
      CheckAscii(record);
    }
    (void)ostrel::InstrumentText(line);
  }
  return 0;
}
