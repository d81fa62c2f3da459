#include "native_serial/serial_port_win32.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/win32_text.h"
#include "native_serial/win32_comm.h"

namespace ostrel {

namespace {

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

using win32::Wide;

// The system's own words for an error, in UTF-8 (in the user's language).
std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) ::LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  if (wide.empty()) return "error " + std::to_string(error);
  return win32::Utf8(wide);
}

BYTE ParityOf(Parity parity) {
  switch (parity) {
    case Parity::Odd: return ODDPARITY;
    case Parity::Even: return EVENPARITY;
    case Parity::Mark: return MARKPARITY;
    case Parity::Space: return SPACEPARITY;
    case Parity::None: break;
  }
  return NOPARITY;
}

BYTE StopBitsOf(StopBits stopBits) {
  switch (stopBits) {
    case StopBits::OneAndHalf: return ONE5STOPBITS;
    case StopBits::Two: return TWOSTOPBITS;
    case StopBits::One: break;
  }
  return ONESTOPBIT;
}

// The port's line as the settings say; the rest of the DCB as the driver
// had it.
void ApplySettings(DCB& dcb, const PortSettings& settings) {
  dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
  dcb.ByteSize = static_cast<BYTE>(std::clamp(settings.dataBits, 5, 8));
  dcb.Parity = ParityOf(settings.parity);
  dcb.StopBits = StopBitsOf(settings.stopBits);
  dcb.fBinary = TRUE;
  dcb.fParity = settings.parity != Parity::None;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  // An error must not stop every read until it is cleared: the transfer
  // hears of it as a notice and goes on.
  dcb.fAbortOnError = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  const bool hardware = settings.flowControl == FlowControl::Hardware;
  const bool software = settings.flowControl == FlowControl::Software;
  dcb.fOutxCtsFlow = hardware;
  dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
  dcb.fOutX = software;
  dcb.fInX = software;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.XonLim = 2048;
  dcb.XoffLim = 512;
}

constexpr DWORD kLineErrors = CE_BREAK | CE_FRAME | CE_OVERRUN | CE_RXOVER | CE_RXPARITY;
constexpr int kPollMs = 5;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Win32SerialPort::~Win32SerialPort() { Close(); }

bool Win32SerialPort::Open(const PortSettings& settings) {
  Close();
  lineErrorPending_ = false;
  openFailure_ = {};
  const std::string device = Win32PortDevice(settings.port);
  // Not shared: Windows gives a port to one program at a time.
  const HANDLE handle = ::CreateFileW(Wide(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    openFailure_.problem = settings.port.empty() ? PortProblem::NotPresent : PortProblemOfWin32Error(error);
    openFailure_.systemText = SystemText(error);
    return false;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  const Win32CommTimeouts t = CommTimeoutsForTransfer();
  COMMTIMEOUTS timeouts{t.readInterval, t.readTotalPerByte, t.readTotalConstant, t.writeTotalPerByte,
                        t.writeTotalConstant};
  bool ready = ::GetCommState(handle, &dcb) != 0;
  if (ready) {
    ApplySettings(dcb, settings);
    ready = ::SetCommState(handle, &dcb) != 0 && ::SetCommTimeouts(handle, &timeouts) != 0;
  }
  if (!ready) {
    // A file or device that is no serial port, or settings its driver
    // refuses.
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    openFailure_.problem = PortProblem::Unknown;
    openFailure_.systemText = SystemText(error);
    return false;
  }
  ::SetupComm(handle, 4096, 4096);
  // DTR and RTS off; a line without modem lines fails these, harmlessly.
  ::EscapeCommFunction(handle, CLRDTR);
  if (settings.flowControl != FlowControl::Hardware) ::EscapeCommFunction(handle, CLRRTS);
  ::PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
  DWORD errors = 0;
  ::ClearCommError(handle, &errors, nullptr);
  handle_ = handle;
  return true;
}

void Win32SerialPort::Close() {
  if (handle_ == nullptr) return;
  // Every byte goes out before the port closes.
  ::FlushFileBuffers(Handle(handle_));
  ::CloseHandle(Handle(handle_));
  handle_ = nullptr;
}

int Win32SerialPort::Poll() {
  if (handle_ == nullptr) return 0;
  DWORD errors = 0;
  COMSTAT status{};
  if (!::ClearCommError(Handle(handle_), &errors, &status)) {
    // The device is gone (a USB adapter pulled out): one line error, and
    // the port closes.
    lineErrorPending_ = true;
    ::CloseHandle(Handle(handle_));
    handle_ = nullptr;
    return 0;
  }
  if ((errors & kLineErrors) != 0) lineErrorPending_ = true;
  return static_cast<int>(status.cbInQue);
}

int Win32SerialPort::Read(std::uint8_t* buffer, int count) {
  if (handle_ == nullptr || count <= 0) return 0;
  // Only the bytes that have come are read (ClearCommError counts them), so
  // no ReadFile waits: between them the watch (a cancel, a word about the
  // wait) is heard while the instrument is silent. The time-outs are the
  // transfer's: the whole read's before the first byte, the interval after.
  int have = 0;
  const std::int64_t start = NowMs();
  const std::int64_t deadline = start + kReadTotalTimeoutMs + std::int64_t{kReadPerByteTimeoutMs} * count;
  std::int64_t lastByte = start;
  std::int64_t nextWatch = start + kReadWatchMs;
  while (have < count && handle_ != nullptr) {
    if (const int waiting = Poll(); waiting > 0 && handle_ != nullptr) {
      DWORD got = 0;
      const auto want = static_cast<DWORD>(std::min(waiting, count - have));
      if (!::ReadFile(Handle(handle_), buffer + have, want, &got, nullptr)) Poll();
      if (got > 0) {
        have += static_cast<int>(got);
        lastByte = NowMs();
        continue;
      }
    }
    const std::int64_t now = NowMs();
    if (now >= deadline || (have > 0 && now - lastByte >= kReadIntervalTimeoutMs)) break;
    if (now >= nextWatch) {
      if (ReadWatchSaysStop()) break;
      nextWatch = now + kReadWatchMs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  return have;
}

void Win32SerialPort::Write(const std::uint8_t* bytes, int count) {
  if (handle_ == nullptr || count <= 0) return;
  DWORD written = 0;
  if (!::WriteFile(Handle(handle_), bytes, static_cast<DWORD>(count), &written, nullptr)) Poll();
}

void Win32SerialPort::ClearBuffer(bool input, bool output) {
  if (handle_ == nullptr) return;
  DWORD flags = 0;
  if (input) flags |= PURGE_RXCLEAR | PURGE_RXABORT;
  if (output) flags |= PURGE_TXCLEAR | PURGE_TXABORT;
  if (flags != 0) ::PurgeComm(Handle(handle_), flags);
}

int Win32SerialPort::BytesWaiting() { return Poll(); }

bool Win32SerialPort::PumpNotices(int timeoutMs) {
  if (notices_ == nullptr) return false;
  const std::int64_t until = NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    const int waiting = Poll();
    if (lineErrorPending_) {
      lineErrorPending_ = false;
      notices_->OnLineError();
      return true;
    }
    if (waiting > 0) {
      notices_->OnRxChar(waiting);
      return true;
    }
    const std::int64_t left = until - NowMs();
    if (left <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(left, kPollMs)));
  }
}

}  // namespace ostrel
