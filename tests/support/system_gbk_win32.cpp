#include <windows.h>

#include <gtest/gtest.h>

#include "support/system_gbk.h"

namespace ostrel::test {

std::string SystemGbk(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int wide = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  EXPECT_GT(wide, 0);
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), wide);
  BOOL lossy = FALSE;
  constexpr UINT kGbk = 936;
  const int n = ::WideCharToMultiByte(kGbk, 0, text.data(), wide, nullptr, 0, nullptr, &lossy);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(kGbk, 0, text.data(), wide, out.data(), n, nullptr, &lossy);
  EXPECT_FALSE(lossy) << "code page 936 cannot hold " << utf8;
  return out;
}

}  // namespace ostrel::test
