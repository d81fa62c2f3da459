#pragma once
// The serial port the desktop program transfers over, and the ports the
// system lists, one file per system: on Linux Qt's adapter
// (system_serial_port_posix.cpp, serial/qt_serial_port.h), on Windows the
// Win32 adapter that ostrel.exe uses too (system_serial_port_win32.cpp,
// native_serial/serial_port_win32.h), since the Windows build of Qt has no
// serial port module.
#include <memory>
#include <vector>

#include "link/port_list.h"
#include "link/serial_port.h"

namespace ostrel {

std::unique_ptr<SerialPort> MakeSystemSerialPort();
// The ports in the order the settings dialog offers them.
std::vector<PortInfo> SystemPortInfos();

}  // namespace ostrel
