// The tool's serial port on Windows: the Win32 adapter, no Qt (tool_serial.h).
#include "cli/tool_serial.h"
#include "native_serial/serial_port_win32.h"

namespace ostrel::cli {

std::unique_ptr<SerialPort> MakeToolSerialPort() { return std::make_unique<Win32SerialPort>(); }

std::vector<PortInfo> ToolSerialPortInfos() { return Win32SerialPortInfos(); }

}  // namespace ostrel::cli
