#include "rawdata/raw_number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

unsigned char ByteAt(std::string_view block, std::size_t at) {
  return static_cast<unsigned char>(block[at]);
}

void AppendInt(std::string& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendTwoDigits(std::string& out, unsigned value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

std::string PrintfFixed(double value, int places) {
  // Large enough for any double in fixed notation with up to 17 places.
  char buffer[std::numeric_limits<double>::max_exponent10 + 40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  return std::string(buffer, result.ptr);
}

// True when value x 10^places lies exactly halfway between two integers.
// Writing |value| = m x 2^e with m odd, value x 10^places = m x 5^places x
// 2^(e + places); with m x 5^places odd that has a fraction of exactly one
// half only when e + places = -1.
bool IsExactDecimalTie(double value, int places) {
  if (value == 0.0 || !std::isfinite(value)) return false;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int e = exponent - 53;
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  e += zeros;
  return e + places == -1;
}

// The pattern text worked out in whole numbers, for a finite value of at
// most 2^52 / 10^places in size and up to 9 places (every length the
// instrument sends): the exact binary value m x 2^e times 10^places, split
// at the binary point, gives the digits and a remainder that says exactly
// whether to round up. Returns false, leaving `text` alone, for any other
// value; FormatDecimalPattern then takes the way through printf.
bool ExactDecimalPattern(double value, int places, std::string& out) {
  if (places < 0 || places > 9) return false;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // a subnormal
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  if (exponent > 0) return false;
  std::uint64_t scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  __extension__ typedef unsigned __int128 Wide;
  const Wide scaled = static_cast<Wide>(mantissa) * scale;  // below 2^83
  const int shift = -exponent;
  // Where one step to the next double is larger than half a unit of the
  // last place, an exact half is taken on by printf from that next double
  // (see below), which may land further out; those values keep that way.
  if (shift > 0 && shift < 128 && (Wide{scale} << 1) > (Wide{1} << shift)) return false;
  Wide digits = 0;
  if (shift == 0) {
    digits = scaled;
  } else if (shift < 128) {
    digits = scaled >> shift;
    const Wide rest = scaled - (digits << shift);
    const Wide half = Wide{1} << (shift - 1);
    if (rest >= half) ++digits;  // an exact half goes away from zero
  }
  // Below 2^53 x 10^9 / 1: the whole part fits 64 bits. Digits that fit
  // 64 bits themselves (any length the instrument measures) are divided
  // in 64 bits, several times quicker.
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;
  if ((digits >> 64) == 0) {
    const auto narrow = static_cast<std::uint64_t>(digits);
    whole = narrow / scale;
    fraction = narrow % scale;
  } else {
    whole = static_cast<std::uint64_t>(digits / scale);
    fraction = static_cast<std::uint64_t>(digits % scale);
  }
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* at = end;
  for (int i = 0; i < places; ++i) {
    *--at = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  if (places > 0) *--at = '.';
  std::uint64_t w = whole;
  do {
    *--at = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w != 0);
  // A result that is all zeros carries no minus sign.
  if (negative && digits != 0) *--at = '-';
  out.append(at, end);
  return true;
}

void AppendDecimalPattern(std::string& out, double value, int places) {
  if (std::isnan(value)) {
    out.append("NAN");
    return;
  }
  if (std::isinf(value)) {
    out.append(value < 0 ? "-INF" : "INF");
    return;
  }
  if (ExactDecimalPattern(value, places, out)) return;
  // printf already rounds to nearest on the exact value; only an exact tie
  // needs help, and the next double away from zero settles it outward.
  const double shown =
      IsExactDecimalTie(value, places)
          ? std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value))
          : value;
  std::string text = PrintfFixed(shown, places);
  if (!text.empty() && text[0] == '-' &&
      text.find_first_not_of("0.", 1) == std::string::npos) {
    text.erase(0, 1);  // "-0.000" reads as a value; show plain zero
  }
  out.append(text);
}

}  // namespace

std::uint16_t ReadRawU16(std::string_view block, std::size_t at, ByteOrder order) {
  const unsigned b0 = ByteAt(block, at);
  const unsigned b1 = ByteAt(block, at + 1);
  return static_cast<std::uint16_t>(order == ByteOrder::MsbFirst ? (b0 << 8) | b1
                                                                 : (b1 << 8) | b0);
}

std::uint32_t ReadRawU32(std::string_view block, std::size_t at, ByteOrder order) {
  std::uint32_t value = 0;
  if (order == ByteOrder::MsbFirst) {
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | ByteAt(block, at + i);
  } else {
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | ByteAt(block, at + i);
  }
  return value;
}

float ReadRawFloat(std::string_view block, std::size_t at, ByteOrder order) {
  return std::bit_cast<float>(ReadRawU32(block, at, order));
}

void PutRawU16(std::string& block, std::size_t at, std::uint16_t value, ByteOrder order) {
  const auto hi = static_cast<char>(value >> 8);
  const auto lo = static_cast<char>(value & 0xFF);
  block[at] = order == ByteOrder::MsbFirst ? hi : lo;
  block[at + 1] = order == ByteOrder::MsbFirst ? lo : hi;
}

void PutRawU32(std::string& block, std::size_t at, std::uint32_t value, ByteOrder order) {
  for (std::size_t i = 0; i < 4; ++i) {
    const auto byte = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);  // MSB first
    block[at + (order == ByteOrder::MsbFirst ? i : 3 - i)] = byte;
  }
}

void PutRawFloat(std::string& block, std::size_t at, float value, ByteOrder order) {
  PutRawU32(block, at, std::bit_cast<std::uint32_t>(value), order);
}

RawCoordinate ReadRawCoordinate(std::string_view block, std::size_t at, ByteOrder order) {
  return RawCoordinate{ReadRawI32(block, at, order), ReadRawI16(block, at + 4, order)};
}

void PutRawCoordinate(std::string& block, std::size_t at, RawCoordinate value, ByteOrder order) {
  PutRawU32(block, at, static_cast<std::uint32_t>(value.whole), order);
  PutRawU16(block, at + 4, static_cast<std::uint16_t>(value.thousandths), order);
}

double MetresToFeet(double metres, const RawDecoderSettings& settings) {
  return metres * (settings.distanceUnit == 2 ? kUsSurveyFeetPerMetre
                                              : kInternationalFeetPerMetre);
}

std::string FormatDecimalPattern(double value, int places) {
  std::string text;
  AppendDecimalPattern(text, value, places);
  return text;
}

std::string FormatPrintfFixed(double value, int places) { return PrintfFixed(value, places); }

void AppendLength(std::string& out, float metres, const RawDecoderSettings& settings) {
  if (settings.distanceUnit == 1 || settings.distanceUnit == 2) {
    const auto feet = static_cast<float>(MetresToFeet(metres, settings));
    AppendDecimalPattern(out, feet, 2);
    return;
  }
  AppendDecimalPattern(out, metres, 3);
}

std::string FormatLength(float metres, const RawDecoderSettings& settings) {
  std::string text;
  AppendLength(text, metres, settings);
  return text;
}

void AppendCoordinate(std::string& out, std::int32_t whole, std::int16_t thousandths,
                      const RawDecoderSettings& settings) {
  if (settings.distanceUnit == 1 || settings.distanceUnit == 2) {
    const double metres = whole + thousandths * 0.001;
    out.append(PrintfFixed(MetresToFeet(metres, settings), 2));
    return;
  }
  if (whole == 0 && thousandths < 0) {
    out.append("-0.");
  } else {
    AppendInt(out, whole);  // the sign comes from the whole part alone
    out.push_back('.');
  }
  const int rest = thousandths < 0 ? -thousandths : thousandths;
  if (rest < 100) out.push_back('0');
  if (rest < 10) out.push_back('0');
  AppendInt(out, rest);
}

std::string FormatCoordinate(std::int32_t whole, std::int16_t thousandths,
                             const RawDecoderSettings& settings) {
  std::string text;
  AppendCoordinate(text, whole, thousandths, settings);
  return text;
}

void AppendAngle(std::string& out, std::uint32_t seconds, const RawDecoderSettings& settings) {
  switch (settings.angleUnit) {
    case 1:
      out.append(PrintfFixed(seconds / 3240.0, 4));  // gon: 400 to the circle
      return;
    case 2:
      out.append(PrintfFixed(seconds / 216.0, 3));  // mil: 6000 to the circle
      return;
    default: {
      // Degrees are held in 16 bits, as the instrument's own display does.
      const auto degrees = static_cast<std::uint16_t>(seconds / 3600);
      AppendInt(out, degrees);
      out.push_back('.');
      AppendTwoDigits(out, seconds / 60 % 60);
      AppendTwoDigits(out, seconds % 60);
      return;
    }
  }
}

std::string FormatAngle(std::uint32_t seconds, const RawDecoderSettings& settings) {
  std::string text;
  AppendAngle(text, seconds, settings);
  return text;
}

std::string FormatTemperature(std::int16_t value, int unit) {
  std::string text;
  if (unit == 0) {
    float celsius = static_cast<float>((value - 32) * 0.5555556);
    if (celsius < 0) celsius -= 0.5f;
    if (celsius > 0) celsius += 0.5f;
    AppendInt(text, static_cast<long long>(std::trunc(celsius)));
  } else {
    AppendInt(text, value);
  }
  return text;
}

std::string FormatPressure(std::int16_t value, int unit) {
  std::string text;
  switch (unit) {
    case 0:
      AppendInt(text, static_cast<long long>(std::trunc(value * 0.3386531 + 0.5)));
      return text;
    case 1:
      AppendInt(text, static_cast<long long>(std::trunc(value * 0.254 + 0.5)));
      return text;
    default:
      return PrintfFixed(value * 0.01, 2);
  }
}

std::string FormatFactor(float factor) { return FormatDecimalPattern(factor, 6); }

}  // namespace ostrel
