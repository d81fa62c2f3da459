#pragma once
// What the transfer needs of a serial port, and the settings a port is
// opened with. The Qt adapter (src/serial) implements it over QSerialPort;
// tests use a scripted port or a pseudo-terminal.
#include <cstdint>
#include <functional>
#include <string>

#include "link/port_list.h"

namespace ostrel {

enum class StopBits { One, OneAndHalf, Two };
enum class Parity { None, Odd, Even, Mark, Space };
enum class FlowControl { None, Hardware, Software };

// The port component's settings. The defaults are those of the transfer
// dialog before the settings file or the settings dialog change anything.
struct PortSettings {
  std::string port = "COM1";  // system name ("ttyS0", "COM1") or device path
  std::int32_t baudRate = 1200;
  bool customBaud = false;  // the rate is not one of the standard rates
  int dataBits = 8;
  StopBits stopBits = StopBits::One;
  Parity parity = Parity::None;
  FlowControl flowControl = FlowControl::None;
};

// Read time-outs: a whole read may take 20000 ms plus 100 ms per requested
// byte; once a byte has come, a gap of more than 200 ms between two bytes
// ends the read. Writes may take 1000 ms plus 100 ms per byte.
inline constexpr int kReadIntervalTimeoutMs = 200;
inline constexpr int kReadTotalTimeoutMs = 20000;
inline constexpr int kReadPerByteTimeoutMs = 100;
inline constexpr int kWriteTotalTimeoutMs = 1000;
inline constexpr int kWritePerByteTimeoutMs = 100;
// How often a waiting Read asks its watch (SerialPort::SetReadWatch).
inline constexpr int kReadWatchMs = 100;

// Notices of the port, delivered one at a time on the thread that runs the
// transfer: bytes have arrived (with the number waiting when the notice is
// handed over), or the line reported an error (framing, parity, overrun,
// hang-up and the like).
class SerialNotices {
 public:
  virtual ~SerialNotices() = default;
  virtual void OnRxChar(int count) = 0;
  virtual void OnLineError() = 0;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens the port with the given settings; false when it cannot be opened.
  virtual bool Open(const PortSettings& settings) = 0;
  // Why the last Open failed, as far as the port can tell.
  virtual PortOpenFailure OpenFailure() const { return {}; }
  // Sends what is still queued, then closes. Closing a closed port is fine.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Waits until `count` bytes have arrived or a read time-out (above) ends
  // the wait; returns how many bytes were delivered into `buffer`.
  virtual int Read(std::uint8_t* buffer, int count) = 0;
  // Writes the bytes and waits until they have left the program (within the
  // write time-out). Writing to a closed or broken port does nothing.
  virtual void Write(const std::uint8_t* bytes, int count) = 0;
  // Discards what waits in the input queue, the output queue, or both.
  virtual void ClearBuffer(bool input, bool output) = 0;
  // Bytes received and not read yet.
  virtual int BytesWaiting() = 0;

  // Where notices go; null stops them.
  virtual void SetNotices(SerialNotices* notices) = 0;
  // Waits up to `timeoutMs` for something to report and hands at most one
  // notice to the handler: a pending line error first, otherwise an arrival
  // when bytes wait. Returns whether a notice was delivered.
  virtual bool PumpNotices(int timeoutMs) = 0;

  void WriteByte(std::uint8_t byte) { Write(&byte, 1); }

  // Asked at least every kReadWatchMs while Read waits for bytes that have
  // not come; a true answer ends the read at once with what has come so far,
  // as a time-out would. Without a watch a read waits out its time-outs.
  void SetReadWatch(std::function<bool()> watch) { readWatch_ = std::move(watch); }

 protected:
  bool ReadWatchSaysStop() { return readWatch_ && readWatch_(); }

 private:
  std::function<bool()> readWatch_;
};

}  // namespace ostrel
