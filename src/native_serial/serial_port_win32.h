#pragma once
// The serial port over the Win32 comm API, for the Qt-free ostrel.exe.
//
// Ports are opened by name ("COM3") or by device name ("\\.\COM12"). Reads
// and writes wait as COMMTIMEOUTS set from the transfer's time-outs let
// them; arrivals and line errors are found by polling ClearCommError (an
// overlapped WaitCommEvent is not dependable on every driver, nor under
// Wine). DTR and RTS stay off, as with the Qt adapter; a line without modem
// lines refuses those calls, and that is ignored.
#include <string>
#include <vector>

#include "link/port_list.h"
#include "link/serial_port.h"

namespace ostrel {

class Win32SerialPort : public SerialPort {
 public:
  Win32SerialPort() = default;
  ~Win32SerialPort() override;
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  bool Open(const PortSettings& settings) override;
  PortOpenFailure OpenFailure() const override { return openFailure_; }
  void Close() override;
  bool IsOpen() const override { return handle_ != nullptr; }
  int Read(std::uint8_t* buffer, int count) override;
  void Write(const std::uint8_t* bytes, int count) override;
  void ClearBuffer(bool input, bool output) override;
  int BytesWaiting() override;
  void SetNotices(SerialNotices* notices) override { notices_ = notices; }
  bool PumpNotices(int timeoutMs) override;

 private:
  // Bytes waiting, and a line error noted for the next notice; a port that
  // no longer answers (an adapter pulled out) is a line error too, and is
  // closed.
  int Poll();

  void* handle_ = nullptr;  // the HANDLE of the open port
  SerialNotices* notices_ = nullptr;
  bool lineErrorPending_ = false;
  PortOpenFailure openFailure_;
};

// The serial ports Windows knows (SetupAPI's Ports class, then the ports
// only the SERIALCOMM device map names), in the order they are offered.
std::vector<PortInfo> Win32SerialPortInfos();

}  // namespace ostrel
