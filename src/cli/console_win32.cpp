// The console on Windows (console.h): Ctrl-C through SetConsoleCtrlHandler,
// and standard output and error that keep their bytes and show Chinese.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "cli/console.h"

namespace ostrel::cli {

namespace {

void (*g_handler)() = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (g_handler != nullptr) g_handler();
  return TRUE;
}

// The length of the start of `bytes` that ends on a whole UTF-8 character;
// a character cut off at the end waits for its other bytes.
std::size_t WholeUtf8(const std::string& bytes) {
  std::size_t end = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = 1;
    if ((b & 0xE0) == 0xC0) length = 2;
    else if ((b & 0xF0) == 0xE0) length = 3;
    else if ((b & 0xF8) == 0xF0) length = 4;
    if (length > back) end = bytes.size() - back;
    break;
  }
  return end;
}

// Text for a console window: the program's UTF-8 written as UTF-16 with
// WriteConsoleW, which shows every character whatever the console's code
// page (a console set to 936 would show UTF-8 bytes as mojibake).
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
    if (pending_.size() >= 4096) sync();
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= 4096) sync();
    return n;
  }
  int sync() override {
    const std::size_t whole = WholeUtf8(pending_);
    if (whole == 0) return 0;
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), wide.data(), n);
    DWORD written = 0;
    const bool ok = ::WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending_.erase(0, whole);
    return ok ? 0 : -1;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

void Prepare(std::ostream& stream, FILE* file, DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (IsConsole(handle)) {
    static ConsoleBuffer* buffers[2] = {nullptr, nullptr};
    ConsoleBuffer*& buffer = buffers[which == STD_OUTPUT_HANDLE ? 0 : 1];
    buffer = new ConsoleBuffer(handle);
    stream.rdbuf(buffer);
    return;
  }
  // A file or a pipe gets the bytes as they are: no CR before each LF.
  std::fflush(file);
  ::_setmode(::_fileno(file), _O_BINARY);
}

}  // namespace

void CatchInterrupt(void (*handler)()) {
  g_handler = handler;
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void ReleaseInterrupt() { ::SetConsoleCtrlHandler(OnConsoleControl, FALSE); }

void PrepareStandardStreams() {
  Prepare(std::cout, stdout, STD_OUTPUT_HANDLE);
  Prepare(std::cerr, stderr, STD_ERROR_HANDLE);
}

void FlushStandardStreams() {
  std::cout.flush();
  std::cerr.flush();
}

}  // namespace ostrel::cli
