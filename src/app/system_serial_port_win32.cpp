#include "app/system_serial_port.h"

#include "native_serial/serial_port_win32.h"

namespace ostrel {

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return std::make_unique<Win32SerialPort>(); }

std::vector<PortInfo> SystemPortInfos() { return Win32SerialPortInfos(); }

}  // namespace ostrel
