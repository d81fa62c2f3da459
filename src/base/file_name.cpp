#include "base/file_name.h"

#include "base/platform.h"

namespace ostrel {

namespace {

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) length = 3;
    else if (b >= 0xF0 && b <= 0xF4) length = 4;
    else if (b >= 0x80) return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

std::string_view FileNameOf(std::string_view path) {
  const bool gbk = !IsUtf8(path);
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (gbk && IsGbkLead(c) && i + 1 < path.size() && IsGbkTrail(static_cast<unsigned char>(path[i + 1]))) {
      ++i;  // the whole character, whatever its second byte looks like
      continue;
    }
    if (platform::IsPathSeparator(path[i])) start = i + 1;
  }
  return path.substr(start);
}

}  // namespace ostrel
