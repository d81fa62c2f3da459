#pragma once
// The serial port over QSerialPort, for the desktop program and the
// command-line tool. It works without a running event loop: reads, waits
// and notices use QSerialPort's blocking waits, so the transfer runs the
// same way in a dialog, on the command line and in tests.
//
// Ports are opened by system name ("ttyUSB0", "ttyS0") or by device path
// ("/dev/pts/3"). A hang-up of the line shows as a read error that QSerialPort
// repeats without end; it is taken as one line error and the port is closed.
//
// It needs the program's Qt application object (QCoreApplication or one
// derived from it), which the program's main function makes; Open throws
// std::logic_error when there is none.
#include <QSerialPort>
#include <memory>
#include <string>
#include <vector>

#include "link/serial_port.h"

namespace ostrel {

class QtSerialPort : public SerialPort {
 public:
  QtSerialPort();
  ~QtSerialPort() override;

  bool Open(const PortSettings& settings) override;
  PortOpenFailure OpenFailure() const override { return openFailure_; }
  void Close() override;
  bool IsOpen() const override;
  int Read(std::uint8_t* buffer, int count) override;
  void Write(const std::uint8_t* bytes, int count) override;
  void ClearBuffer(bool input, bool output) override;
  int BytesWaiting() override;
  void SetNotices(SerialNotices* notices) override;
  bool PumpNotices(int timeoutMs) override;

  // The system's message for the last failed open (for the command line).
  std::string LastOpenError() const { return lastOpenError_; }

 private:
  void OnError(QSerialPort::SerialPortError error);
  // Closes a port whose line broke, outside QSerialPort's own handlers.
  void SettleBrokenLine();

  std::unique_ptr<QSerialPort> port_;
  SerialNotices* notices_ = nullptr;
  bool lineErrorPending_ = false;
  bool broken_ = false;
  std::string lastOpenError_;
  PortOpenFailure openFailure_;
};

// Why a port would not open, from QSerialPort's error and a look at the
// device: missing, busy (another program holds it: its lock file, or the
// exclusive open Qt asks for), or no permission (with the device's group).
PortOpenFailure ExplainOpenFailure(QSerialPort::SerialPortError error, const std::string& port,
                                   const std::string& systemText);

// The device path of a port name ("ttyUSB0" -> "/dev/ttyUSB0"); a path stays.
std::string PortDevicePath(const std::string& port);

// The serial ports the system reports, by the names QtSerialPort opens
// ("ttyS0", "ttyUSB0", "ttyACM0"; "COM1" on Windows), in the system's order.
std::vector<std::string> SystemSerialPorts();
// The same ports with what the system says about them, in the order they
// are offered (OrderPorts).
std::vector<PortInfo> SystemSerialPortInfos();

}  // namespace ostrel
