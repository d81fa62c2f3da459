#include "app/system_serial_port.h"

#include "serial/qt_serial_port.h"

namespace ostrel {

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return std::make_unique<QtSerialPort>(); }

std::vector<PortInfo> SystemPortInfos() { return SystemSerialPortInfos(); }

}  // namespace ostrel
