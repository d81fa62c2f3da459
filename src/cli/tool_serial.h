#pragma once
// The serial port that `ostrel receive` and `ostrel send` talk through, and
// the ports that `ostrel ports` lists. On Linux these run in ostrel-qt over
// the desktop program's Qt adapter (tool_serial_qt.cpp), so that both faces
// open, name and explain ports alike; on Windows ostrel.exe has them itself,
// over the Win32 comm API without Qt (tool_serial_win32.cpp).
#include <memory>
#include <vector>

#include "link/port_list.h"
#include "link/serial_port.h"

namespace ostrel::cli {

// A closed port, ready for the transfer to open.
std::unique_ptr<SerialPort> MakeToolSerialPort();
// The system's serial ports in the order they are offered (OrderPorts).
std::vector<PortInfo> ToolSerialPortInfos();

}  // namespace ostrel::cli
