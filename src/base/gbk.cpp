#include "base/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace ostrel {

namespace {

// One conversion descriptor per direction and thread; iconv keeps state in
// it, so it is never shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("no text converter from ") + from + " to " + to);
    }
  }
  ~Converter() { ::iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; at each spot the converter rejects, appends
  // `replacement` and skips `skip(rest)` bytes of input.
  template <typename Skip>
  std::string Run(std::string_view in, std::string_view replacement, Skip skip) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // fresh state
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ (not a character) or EINVAL (cut off at the end).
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

// A rejected GBK spot: a lead byte followed by a byte that cannot be a trail
// byte is one bad byte, and that following byte is read on its own (so an
// ASCII character after a stray lead byte survives). A lead byte with a
// possible trail byte that together make no character is one bad pair.
std::size_t SkipBadGbk(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (lead >= 0x81 && lead <= 0xFE && rest.size() >= 2) {
    const auto trail = static_cast<unsigned char>(rest[1]);
    if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) return 2;
  }
  return 1;
}

// A rejected UTF-8 spot: a whole well-formed character GBK cannot hold, or
// one stray byte.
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

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter converter("UTF-8", "GBK");
  return converter.Run(gbk, "\xEF\xBF\xBD", SkipBadGbk);
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("GBK", "UTF-8");
  return converter.Run(utf8, "?", SkipBadUtf8);
}

}  // namespace ostrel
