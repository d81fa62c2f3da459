// The GBK table against the system's own converter (glibc's iconv), which
// it was written from and which the Linux build converted with before it:
// every single byte and byte pair one way, every character and every short
// malformed form the other, with iconv's refusals turned into replacement
// characters exactly as the program always turned them.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/gbk.h"

namespace ostrel {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() { ::iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  template <typename Skip>
  std::string Run(std::string_view in, std::string_view replacement, Skip skip) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      const std::size_t n = skip(std::string_view(src, srcLeft));
      out += replacement;
      src += n;
      srcLeft -= n;
      ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::size_t SkipBadGbk(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (lead >= 0x81 && lead <= 0xFE && rest.size() >= 2) {
    const auto trail = static_cast<unsigned char>(rest[1]);
    if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) return 2;
  }
  return 1;
}

std::size_t SkipBadUtf8(std::string_view rest) {
  const auto b = static_cast<unsigned char>(rest[0]);
  std::size_t len = 1;
  if (b >= 0xC2 && b <= 0xDF) len = 2;
  else if (b >= 0xE0 && b <= 0xEF) len = 3;
  else if (b >= 0xF0 && b <= 0xF4) len = 4;
  if (len > rest.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(rest[k]) & 0xC0) != 0x80) return 1;
  }
  return len;
}

std::string IconvGbkToUtf8(std::string_view gbk) {
  static Iconv converter("UTF-8", "GBK");
  return converter.Run(gbk, "\xEF\xBF\xBD", SkipBadGbk);
}

std::string IconvUtf8ToGbk(std::string_view utf8) {
  static Iconv converter("GBK", "UTF-8");
  return converter.Run(utf8, "?", SkipBadUtf8);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(GbkTableAgainstIconv, EverySingleByteAndPairReadsTheSame) {
  for (int a = 0; a < 256; ++a) {
    ASSERT_EQ(GbkToUtf8(Bytes({a})), IconvGbkToUtf8(Bytes({a}))) << a;
    for (int b = 0; b < 256; ++b) {
      const std::string pair = Bytes({a, b});
      ASSERT_EQ(GbkToUtf8(pair), IconvGbkToUtf8(pair)) << std::hex << a << ' ' << b;
    }
  }
}

TEST(GbkTableAgainstIconv, ALeadByteBeforeEveryPairReadsTheSame) {
  // Three bytes: how a bad spot is stepped over decides what follows.
  for (int a : {0x81, 0xA1, 0xAA, 0xFE}) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; c += 3) {
        const std::string three = Bytes({a, b, c});
        ASSERT_EQ(GbkToUtf8(three), IconvGbkToUtf8(three)) << std::hex << a << ' ' << b << ' ' << c;
      }
    }
  }
}

TEST(GbkTableAgainstIconv, EveryShortByteStringWritesTheSame) {
  // One and two bytes of every value, and every three bytes that start a
  // three-byte form: well-formed characters, overlong forms, surrogates,
  // cut-off and stray bytes.
  for (int a = 0; a < 256; ++a) {
    ASSERT_EQ(Utf8ToGbk(Bytes({a})), IconvUtf8ToGbk(Bytes({a}))) << a;
    for (int b = 0; b < 256; ++b) {
      ASSERT_EQ(Utf8ToGbk(Bytes({a, b})), IconvUtf8ToGbk(Bytes({a, b}))) << std::hex << a << ' ' << b;
    }
  }
  for (int a = 0xE0; a <= 0xEF; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; ++c) {
        const std::string three = Bytes({a, b, c});
        ASSERT_EQ(Utf8ToGbk(three), IconvUtf8ToGbk(three)) << std::hex << a << ' ' << b << ' ' << c;
      }
    }
  }
}

TEST(GbkTableAgainstIconv, FourByteFormsWriteTheSame) {
  for (int a = 0xF0; a <= 0xF7; ++a) {
    for (int b = 0x70; b < 0xD0; ++b) {
      for (int c : {0x30, 0x80, 0x81, 0xBF, 0xC0}) {
        for (int d : {0x41, 0x80, 0xBF}) {
          const std::string four = Bytes({a, b, c, d});
          ASSERT_EQ(Utf8ToGbk(four), IconvUtf8ToGbk(four))
              << std::hex << a << ' ' << b << ' ' << c << ' ' << d;
        }
      }
    }
  }
}

TEST(GbkTableAgainstIconv, EveryCharacterWritesTheSame) {
  for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
    const std::string utf8 = Bytes({static_cast<int>(0xF0 | (c >> 18)), static_cast<int>(0x80 | ((c >> 12) & 0x3F)),
                                    static_cast<int>(0x80 | ((c >> 6) & 0x3F)), static_cast<int>(0x80 | (c & 0x3F))});
    ASSERT_EQ(Utf8ToGbk(utf8), IconvUtf8ToGbk(utf8)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace ostrel
