#include "base/gbk.h"

#include <array>
#include <cstdint>
#include <memory>

#include "base/gbk_table.h"

namespace ostrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void AppendUtf8(std::string& out, char32_t c) {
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
}

// The GBK code of every character of the Basic Multilingual Plane (0: none),
// the table read backwards once.
const std::array<std::uint16_t, 0x10000>& CodesOfCharacters() {
  static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> codes = [] {
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    table->fill(0);
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      const std::uint16_t c = gbk_table::kHighSingleByte[b - 0x80];
      if (c != 0 && (*table)[c] == 0) (*table)[c] = static_cast<std::uint16_t>(b);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        const int at = gbk_table::DoubleByteIndex(lead, trail);
        if (at < 0) continue;
        const std::uint16_t c = gbk_table::kDoubleByte[at];
        if (c != 0 && (*table)[c] == 0) (*table)[c] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    for (std::size_t i = 0; i < gbk_table::kOtherCodeCount; ++i) {
      (*table)[gbk_table::kOtherCodes[i].character] = gbk_table::kOtherCodes[i].code;
    }
    return table;
  }();
  return *codes;
}

// One well-formed UTF-8 character at the start of `rest`: its length and
// value; length 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF are not).
struct Utf8Char {
  std::size_t length = 0;
  char32_t value = 0;
};

Utf8Char ReadUtf8(std::string_view rest) {
  const auto b0 = static_cast<unsigned char>(rest[0]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t lowest = 0;
  if (b0 < 0x80) return {1, b0};
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
    lowest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    lowest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    lowest = 0x10000;
  } else {
    return {};
  }
  if (rest.size() < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(rest[k]);
    if ((b & 0xC0) != 0x80) return {};
    value = value << 6 | (b & 0x3F);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {length, value};
}

// A refused UTF-8 spot: a whole well-formed character GBK cannot hold, or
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
  std::string out;
  out.reserve(gbk.size() * 3 / 2 + 8);
  std::size_t i = 0;
  while (i < gbk.size()) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (const std::uint16_t single = gbk_table::kHighSingleByte[b - 0x80]; single != 0) {
      AppendUtf8(out, single);
      ++i;
      continue;
    }
    // A lead byte followed by a byte that cannot be a trail byte is one bad
    // byte, and that following byte is read on its own (so an ASCII
    // character after a stray lead byte survives). A lead byte with a
    // possible trail byte that together make no character is one bad pair.
    const int at = i + 1 < gbk.size()
                       ? gbk_table::DoubleByteIndex(b, static_cast<unsigned char>(gbk[i + 1]))
                       : -1;
    if (at < 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    const std::uint16_t c = gbk_table::kDoubleByte[at];
    if (c != 0) {
      AppendUtf8(out, c);
    } else {
      out += kReplacement;
    }
    i += 2;
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  const auto& codes = CodesOfCharacters();
  std::string out;
  out.reserve(utf8.size() + 8);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::string_view rest = utf8.substr(i);
    const Utf8Char c = ReadUtf8(rest);
    if (c.length == 0) {
      out.push_back('?');
      i += SkipBadUtf8(rest);
      continue;
    }
    i += c.length;
    if (c.value < 0x80) {
      out.push_back(static_cast<char>(c.value));
    } else if (c.value >= gbk_table::kDroppedFirst && c.value <= gbk_table::kDroppedLast) {
      // left out, as the system's converter leaves it out
    } else if (const std::uint16_t code = c.value < 0x10000 ? codes[c.value] : 0; code == 0) {
      out.push_back('?');
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return out;
}

}  // namespace ostrel
