#pragma once
// The rules of the Win32 serial adapter that need no Windows to state:
// the device name a port is opened by, the comm time-outs, and what a
// refused open means. serial_port_win32.cpp applies them.
#include <cstdint>
#include <string>

#include "link/port_list.h"

namespace ostrel {

// The name CreateFileW opens a port by: "COM3" -> "\\.\COM3" (the only form
// that reaches COM10 and above); a name already in the device namespace
// ("\\.\COM12") stays as it is.
std::string Win32PortDevice(const std::string& port);

// COMMTIMEOUTS from the transfer's read and write time-outs (link's
// serial_port.h): a read waits at most its total, and after its first byte
// ends at a longer gap than the interval; a write waits at most its total.
struct Win32CommTimeouts {
  std::uint32_t readInterval;
  std::uint32_t readTotalPerByte;
  std::uint32_t readTotalConstant;
  std::uint32_t writeTotalPerByte;
  std::uint32_t writeTotalConstant;
};
Win32CommTimeouts CommTimeoutsForTransfer();

// Why CreateFileW refused a port, from its GetLastError(): no such device;
// another program holds it (Windows opens a port for one program at a time
// and says "access denied" to the next); anything else is unknown.
PortProblem PortProblemOfWin32Error(std::uint32_t error);

}  // namespace ostrel
