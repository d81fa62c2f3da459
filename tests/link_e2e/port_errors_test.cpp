// The real serial adapter's port list and its reasons for a port that will
// not open: a device that is not there, and a pseudo-terminal another port
// object (or process) holds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPort>

#include "serial/qt_serial_port.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
  }
  ~Pty() { close(master); }
  int master = -1;
  std::string path;
};

PortSettings On(const std::string& port) {
  PortSettings settings;
  settings.port = port;
  settings.baudRate = 9600;
  return settings;
}

TEST(PortErrors, MissingDeviceIsNotPresent) {
  QtSerialPort port;
  ASSERT_FALSE(port.Open(On("/dev/pts/does-not-exist")));
  EXPECT_EQ(port.OpenFailure().problem, PortProblem::NotPresent);
  ASSERT_FALSE(port.Open(On("ttyNOSUCH7")));
  EXPECT_EQ(port.OpenFailure().problem, PortProblem::NotPresent);
}

TEST(PortErrors, PortHeldElsewhereIsBusy) {
  Pty pty;
  QSerialPort holder(QString::fromStdString(pty.path));
  ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
  QtSerialPort port;
  ASSERT_FALSE(port.Open(On(pty.path)));
  EXPECT_EQ(port.OpenFailure().problem, PortProblem::Busy) << port.LastOpenError();
  // Free again once the other side lets go; the reason is cleared.
  holder.close();
  ASSERT_TRUE(port.Open(On(pty.path))) << port.LastOpenError();
  EXPECT_EQ(port.OpenFailure().problem, PortProblem::Unknown);
  port.Close();
}

// Qt's permission error means no permission only when the device itself
// refuses this user; root is never refused, so only the busy reading can be
// seen then.
TEST(PortErrors, PermissionErrorReadByTheDevicesOwnRights) {
  TempDir dir;
  const std::string device = dir.Write("ttyLOCKED0", "");
  ::chmod(device.c_str(), 0);
  const PortOpenFailure failure = ExplainOpenFailure(QSerialPort::PermissionError, device, "Permission denied");
  if (::geteuid() == 0) {
    EXPECT_EQ(failure.problem, PortProblem::Busy);
  } else {
    EXPECT_EQ(failure.problem, PortProblem::NoPermission);
    EXPECT_FALSE(failure.deviceGroup.empty());
  }
  EXPECT_EQ(ExplainOpenFailure(QSerialPort::PermissionError, dir.File("gone"), "").problem,
            PortProblem::NotPresent);
  EXPECT_EQ(PortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(PortDevicePath("/dev/pts/3"), "/dev/pts/3");
}

// The system's real list: whatever this machine has, in the offered order,
// never a pseudo-terminal, and each with a device path.
TEST(PortErrors, SystemPortListIsOrderedAndHasPaths) {
  const std::vector<PortInfo> ports = SystemSerialPortInfos();
  std::vector<std::string> names;
  for (const PortInfo& p : ports) {
    names.push_back(p.name);
    EXPECT_FALSE(p.path.empty()) << p.name;
    EXPECT_EQ(p.path.find("/dev/pts/"), std::string::npos);
  }
  std::vector<std::string> ordered;
  for (const PortInfo& p : OrderPorts(ports)) ordered.push_back(p.name);
  EXPECT_EQ(names, ordered);
  EXPECT_EQ(SystemSerialPorts().size(), ports.size());
}

}  // namespace
}  // namespace ostrel::test
