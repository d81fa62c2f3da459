// ostrel ports
//
// The serial ports the system reports, one per line: the device path, a tab,
// the description (and maker). No ports: no lines, still exit 0.
#include <ostream>

#include "cli/cli.h"
#include "cli/tool_serial.h"
#include "link/port_list.h"

namespace ostrel::cli {

int RunPorts(const std::vector<std::string>& args, Streams io) {
  if (!args.empty()) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  for (const PortInfo& port : ToolSerialPortInfos()) io.out << PortListLine(port) << "\n";
  return kExitOk;
}

}  // namespace ostrel::cli
