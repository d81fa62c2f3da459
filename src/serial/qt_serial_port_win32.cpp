// The Qt serial adapter's dealings with Windows: ports are COM devices,
// and a refused open means another program has the port. Compiled only by
// the desktop program's Windows build (.github/workflows/windows.yml).
#include <windows.h>

#include "serial/qt_serial_platform.h"
#include "serial/qt_serial_port.h"

namespace ostrel {

void DrainOutput(qintptr handle) { ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle)); }

// QSerialPort works its Windows handle with overlapped requests of its own;
// a write beside them is not safe, so all of it goes through Qt.
int WriteStraight(qintptr, const std::uint8_t*, int) { return 0; }

std::string PortDevicePath(const std::string& port) {
  if (port.empty() || port.rfind("\\\\.\\", 0) == 0) return port;
  return "\\\\.\\" + port;
}

PortOpenFailure ExplainOpenFailure(QSerialPort::SerialPortError error, const std::string&,
                                   const std::string& systemText) {
  PortOpenFailure failure;
  failure.systemText = systemText;
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      failure.problem = PortProblem::NotPresent;
      break;
    // Windows opens a port for one program at a time and tells the next
    // one "access denied".
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
      failure.problem = PortProblem::Busy;
      break;
    default:
      break;
  }
  return failure;
}

}  // namespace ostrel
