// The tool's serial port over QSerialPort (tool_serial.h). The program's
// main function (ostrel-qt's) has made the Qt application object the port
// needs.
#include "cli/tool_serial.h"
#include "serial/qt_serial_port.h"

namespace ostrel::cli {

std::unique_ptr<SerialPort> MakeToolSerialPort() { return std::make_unique<QtSerialPort>(); }

std::vector<PortInfo> ToolSerialPortInfos() { return SystemSerialPortInfos(); }

}  // namespace ostrel::cli
