#include <windows.h>

#include "base/platform.h"
#include "support/write_fault.h"

namespace ostrel::test {

WriteFault::WriteFault(const std::string& target, std::size_t) {
  const std::wstring path = platform::PathFromString(target).wstring();
  const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  kept_[0] = reinterpret_cast<long long>(held);
}

WriteFault::~WriteFault() {
  const HANDLE held = reinterpret_cast<HANDLE>(kept_[0]);
  if (held != INVALID_HANDLE_VALUE && held != nullptr) ::CloseHandle(held);
}

}  // namespace ostrel::test
