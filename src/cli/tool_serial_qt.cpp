// The tool's serial port over QSerialPort (tool_serial.h).
#include "cli/tool_serial.h"
#include "serial/qt_serial_port.h"

namespace ostrel::cli {

std::unique_ptr<SerialPort> MakeToolSerialPort() {
  EnsureQtApplication();
  return std::make_unique<QtSerialPort>();
}

std::vector<PortInfo> ToolSerialPortInfos() {
  EnsureQtApplication();
  return SystemSerialPortInfos();
}

}  // namespace ostrel::cli
