// The port section [ComPort1] of "Commpara" as another tool may have left
// it: read into the port settings, written back, and read again. The
// settings read back from the rewritten file are those that were written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/port_settings.h"

namespace {

bool Same(const ostrel::PortSettings& a, const ostrel::PortSettings& b) {
  return a.port == b.port && a.baudRate == b.baudRate && a.dataBits == b.dataBits &&
         a.stopBits == b.stopBits && a.parity == b.parity && a.flowControl == b.flowControl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ostrel::PortSettings settings;
  ostrel::ApplyPortSection(bytes, settings);
  (void)ostrel::BaudRateText(settings);
  const std::string stored = ostrel::StorePortSection(bytes, settings);
  ostrel::PortSettings again;
  ostrel::ApplyPortSection(stored, again);
  if (!Same(again, settings)) __builtin_trap();
  return 0;
}
