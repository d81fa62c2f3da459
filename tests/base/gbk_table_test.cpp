// The GBK table on every platform: the whole conversion, both ways, gives
// the bytes the Linux build gave with glibc's converter. The fingerprint
// below was taken from the Linux build while gbk_iconv_posix_test.cpp
// compared every code with iconv itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/gbk.h"

namespace ostrel {
namespace {

// FNV-1a, 64 bits.
class Fingerprint {
 public:
  void Add(const std::string& bytes) {
    for (const char c : bytes) Mix(static_cast<unsigned char>(c));
    Mix(0x100);  // where one conversion ends
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void Mix(unsigned value) {
    hash_ ^= value;
    hash_ *= 0x100000001B3ull;
  }
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

TEST(GbkTable, EveryGbkCodeReadsAsOnLinux) {
  Fingerprint print;
  for (int b = 0; b < 256; ++b) print.Add(GbkToUtf8(std::string(1, static_cast<char>(b))));
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      print.Add(GbkToUtf8(std::string{static_cast<char>(lead), static_cast<char>(trail)}));
    }
  }
  EXPECT_EQ(print.Value(), 0xEA04C4AC400E3528ull) << std::hex << print.Value();
}

TEST(GbkTable, EveryCharacterWritesAsOnLinux) {
  Fingerprint print;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    print.Add(Utf8ToGbk(Utf8Of(c)));
  }
  EXPECT_EQ(print.Value(), 0x12E534E42A4A1E6Bull) << std::hex << print.Value();
}

// Windows' code page 936 maps GBK's user-defined area to private-use
// characters; glibc refuses it, and so does the table, both ways.
TEST(GbkTable, UserDefinedAreaIsRefusedBothWays) {
  const std::string replacement = "\xEF\xBF\xBD";
  for (const char* code : {"\xAA\xA1", "\xAF\xFE", "\xF8\xA1", "\xFE\xFE", "\xA1\x40", "\xA7\xA0"}) {
    EXPECT_EQ(GbkToUtf8(code), replacement) << code;
  }
  EXPECT_EQ(Utf8ToGbk("\xEE\x80\x80"), "?");  // U+E000, cp936's AAA1
  EXPECT_EQ(Utf8ToGbk("\xEE\x93\xA5"), "?");  // U+E4E5
}

// What glibc's table has that cp936 has not, or has otherwise.
TEST(GbkTable, KeepsGlibcsOwnChoices) {
  EXPECT_EQ(GbkToUtf8("\x80"), "€");
  EXPECT_EQ(Utf8ToGbk("€"), "\x80");
  EXPECT_EQ(GbkToUtf8("\xFF"), "\xEF\xBF\xBD");
  // The tag characters leave no trace.
  EXPECT_EQ(Utf8ToGbk("A\xF3\xA0\x80\x81" "B"), "AB");
}

}  // namespace
}  // namespace ostrel
