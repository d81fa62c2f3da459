#include "link/wire_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "base/number_text.h"

namespace ostrel {

namespace {

// Code byte of each character of kInstrumentAlphabet, in the same order.
constexpr std::array<unsigned char, 75> kAlphabetCodes = [] {
  std::array<unsigned char, 75> codes{};
  for (unsigned char i = 0; i < 26; ++i) codes[i] = 0x0B + i;       // A-Z
  for (unsigned char i = 0; i < 26; ++i) codes[26 + i] = 0x25 + i;  // a-z
  for (unsigned char i = 0; i < 10; ++i) codes[52 + i] = i;         // 0-9
  const unsigned char rest[] = {
      0x0A, 0x3F, 0x43, 0x46, 0x4A, 0x61, 0x62,
      0x63, 0x64, 0x65, 0x66, 0x67, 0xFF};  // . - + * # $ & @ ! _ / % blank
  for (std::size_t i = 0; i < 13; ++i) codes[62 + i] = rest[i];
  return codes;
}();

struct CodeTables {
  std::array<unsigned char, 256> toCode{};
  std::array<char, 256> fromCode{};
};

constexpr CodeTables kTables = [] {
  CodeTables t{};
  for (auto& c : t.toCode) c = kUnknownCharCode;
  for (auto& c : t.fromCode) c = '#';
  for (std::size_t i = 0; i < kInstrumentAlphabet.size(); ++i) {
    const auto ch = static_cast<unsigned char>(kInstrumentAlphabet[i]);
    t.toCode[ch] = kAlphabetCodes[i];
    t.fromCode[kAlphabetCodes[i]] = kInstrumentAlphabet[i];
  }
  return t;
}();

static_assert(kInstrumentAlphabet.size() == 75);

bool IsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The characters one packed byte stands for. Bytes that are no packed digit
// pair still give a text (the instrument's decimal reading of them), so a
// damaged field shows as odd digits rather than disappearing.
void AppendPackedByte(std::string& out, unsigned char b) {
  if (b <= 9) {
    out.push_back('0');
    out.push_back(static_cast<char>('0' + b));
  } else if (b == 0x0F) {
    out += "0-";
  } else if ((b >> 4) == 0xF) {
    out.push_back('-');
    out += std::to_string(b & 0x0F);
  } else {
    out += std::to_string(b - 6 * (b >> 4));
  }
}

std::string PackedDigitText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2 + 1);
  for (char c : bytes) AppendPackedByte(text, static_cast<unsigned char>(c));
  return text;
}

// Puts a point before the last `decimals` characters and drops leading zeros.
std::string PointAndStrip(std::string text, std::size_t decimals) {
  const std::size_t at = text.size() >= decimals ? text.size() - decimals : 0;
  text.insert(at, 1, '.');
  std::size_t zeros = 0;
  while (zeros < text.size() && text[zeros] == '0') ++zeros;
  return text.substr(zeros);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and an optional leading minus, at least one
// digit: the texts the point table lets a surveyor type.
bool IsPlainDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Rounds a value half away from zero to the thousandth the way the field
// wants it: shift by half a thousandth, write 15 significant digits (which
// absorbs the binary error of the shift), cut after three decimals.
std::string RoundToThousandths(double value) {
  std::string text;
  if (value == 0) {
    // Zero is left as it is; its sign survives, as -0 would in the text.
    text = std::signbit(value) ? "-0" : "0";
    return text;
  }
  const double shifted = value > 0 ? value + 0.0005 : value - 0.0005;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, shifted, std::chars_format::general, 15);
  text.assign(buf, res.ptr);
  const std::size_t point = text.find('.');
  if (point != std::string::npos && text.find_first_of("eE") == std::string::npos &&
      text.size() > point + 4) {
    text.resize(point + 4);
  }
  return text;
}

using Field5 = std::array<char, 5>;

// Lays a plain decimal text with at most three decimals out as the 11
// characters of seven integer positions, point and three decimals, and packs
// the ten characters without the point. False when the integer part (sign
// included) needs more than seven characters.
bool LayOut(std::string_view text, Field5& out) {
  const std::size_t point = text.find('.');
  const std::size_t intLen = point == std::string_view::npos ? text.size() : point;
  const std::size_t decLen = point == std::string_view::npos ? 0 : text.size() - point - 1;
  if (intLen > 7 || decLen > 3) return false;
  std::array<char, 10> digits;
  std::size_t k = 0;
  for (std::size_t i = intLen; i < 7; ++i) digits[k++] = '0';
  for (std::size_t i = 0; i < intLen; ++i) digits[k++] = text[i];
  for (std::size_t i = 0; i < decLen; ++i) digits[k++] = text[point + 1 + i];
  for (std::size_t i = decLen; i < 3; ++i) digits[k++] = '0';
  for (std::size_t i = 0; i < 5; ++i) {
    const char hi = digits[2 * i];
    const char lo = digits[2 * i + 1];
    unsigned char b;
    if (lo == '-') {
      b = 0x0F;
    } else if (hi == '-') {
      b = static_cast<unsigned char>(0xF0 + (lo - '0'));
    } else {
      b = static_cast<unsigned char>(((hi - '0') << 4) | (lo - '0'));
    }
    out[i] = static_cast<char>(b);
  }
  return true;
}

struct NumberEncoding {
  Field5 bytes{};
  bool fits = true;
};

NumberEncoding EncodeNumber(std::string_view text) {
  NumberEncoding enc;
  if (text.empty()) return enc;  // seven zeros, point, three zeros

  if (IsPlainDecimal(text)) {
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos && text.size() - point - 1 >= 3) {
      const std::string rounded = RoundToThousandths(LeadingNumberValue(text, kPlainNumber));
      if (LayOut(rounded, enc.bytes)) return enc;
    } else if (LayOut(text, enc.bytes)) {
      return enc;
    }
  }

  // Not the table's plain form, or too long for the field as written
  // (leading zeros, sign or exponent): go by the value.
  if (IsNumberText(text)) {
    const double value = LeadingNumberValue(text, kPlainNumber);
    if (std::isfinite(value)) {
      const std::string rounded = RoundToThousandths(value);
      if (IsPlainDecimal(rounded) && LayOut(rounded, enc.bytes)) return enc;
      // Out of range: the nearest value the field can carry.
      LayOut(value < 0 ? "-999999.999" : "9999999.999", enc.bytes);
      enc.fits = false;
      return enc;
    }
  }
  enc.bytes.fill(0);
  enc.fits = false;
  return enc;
}

}  // namespace

unsigned char InstrumentCharCode(unsigned char byte) { return kTables.toCode[byte]; }

char InstrumentCharFromCode(unsigned char code) { return kTables.fromCode[code]; }

std::string EncodeCharField(std::string_view text, std::size_t width) {
  std::string out(width, static_cast<char>(kBlankCharCode));
  const std::size_t n = std::min(text.size(), width);
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsGbkLeadByte(b) && i + 1 < text.size()) {
      // A double-byte character is unknown to the instrument as a whole:
      // its second byte may look like a Latin letter, but must not show as one.
      out[i] = static_cast<char>(kUnknownCharCode);
      if (i + 1 < n) out[i + 1] = static_cast<char>(kUnknownCharCode);
      ++i;
      continue;
    }
    out[i] = static_cast<char>(InstrumentCharCode(b));
  }
  return out;
}

std::string DecodeCharField(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) text.push_back(InstrumentCharFromCode(static_cast<unsigned char>(c)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string EncodeNumberField(std::string_view text) {
  const NumberEncoding enc = EncodeNumber(text);
  return std::string(enc.bytes.data(), enc.bytes.size());
}

bool NumberFitsField(std::string_view text) { return EncodeNumber(text).fits; }

std::string DecodeNumberField(std::string_view bytes) {
  std::string text = PointAndStrip(PackedDigitText(bytes), 3);
  if (!text.empty() && text.front() == '.') text.insert(0, 1, '0');
  return text;
}

std::string DecodeAngleField(std::string_view bytes) {
  return PointAndStrip(PackedDigitText(bytes), 4);
}

}  // namespace ostrel
