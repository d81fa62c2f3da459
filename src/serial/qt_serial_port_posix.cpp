// The Qt serial adapter's dealings with a POSIX system: terminal devices
// under /dev, their owners and permissions, tcdrain.
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "serial/qt_serial_platform.h"
#include "serial/qt_serial_port.h"

namespace ostrel {

void DrainOutput(qintptr handle) { ::tcdrain(static_cast<int>(handle)); }

int WriteStraight(qintptr handle, const std::uint8_t* bytes, int count) {
  const int fd = static_cast<int>(handle);
  int written = 0;
  while (written < count) {
    const ssize_t n = ::write(fd, bytes + written, static_cast<std::size_t>(count - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<int>(n);
  }
  return written;
}

std::string PortDevicePath(const std::string& port) {
  if (port.empty() || port.front() == '/') return port;
  return "/dev/" + port;
}

PortOpenFailure ExplainOpenFailure(QSerialPort::SerialPortError error, const std::string& port,
                                   const std::string& systemText) {
  PortOpenFailure failure;
  failure.systemText = systemText;
  const std::string path = PortDevicePath(port);
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || error == QSerialPort::DeviceNotFoundError) {
    failure.problem = PortProblem::NotPresent;
    return failure;
  }
  if (error == QSerialPort::PermissionError) {
    // Qt reports a refused open and a port held by someone else (its lock
    // file in /run/lock, or the exclusive open it asks for) alike; the
    // device's own permissions tell the two apart.
    if (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
      failure.problem = PortProblem::NoPermission;
      if (const group* owner = ::getgrgid(info.st_gid)) failure.deviceGroup = owner->gr_name;
    } else {
      failure.problem = PortProblem::Busy;
    }
    return failure;
  }
  if (error == QSerialPort::OpenError) failure.problem = PortProblem::Busy;
  return failure;
}

}  // namespace ostrel
