// ostrel ports
//
// The serial ports the system reports, one per line: the device path, a tab,
// the description (and maker). No ports: no lines, still exit 0.
#include <ostream>

#include "serial/qt_serial_port.h"
#include "cli/cli.h"
#include "link/port_list.h"

namespace ostrel::cli {

int RunPorts(const std::vector<std::string>& args, Streams io) {
  if (!args.empty()) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  for (const PortInfo& port : SystemSerialPortInfos()) io.out << PortListLine(port) << "\n";
  return kExitOk;
}

}  // namespace ostrel::cli
