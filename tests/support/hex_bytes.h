#pragma once
// Byte strings written as hex, for tests of byte-exact codecs:
// Hex("0B 01 FF") gives the three bytes, ToHex gives them back spaced.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel::test {

inline std::string Hex(std::string_view spaced) {
  std::string out;
  int high = -1;
  for (char c : spaced) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c == ' ')
      continue;
    else
      throw std::invalid_argument("bad hex text");
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex text");
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out.push_back(' ');
    out += buf;
  }
  return out;
}

}  // namespace ostrel::test
