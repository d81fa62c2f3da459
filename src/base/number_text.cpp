#include "base/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace ostrel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// White space as the C library's isspace knows it in the "C" locale.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StartsWord(char c) { return c == 'i' || c == 'I' || c == 'n' || c == 'N'; }

// The value of an unsigned number that from_chars found beyond the range of
// a double (it leaves the value alone then): infinite when the number is too
// large, 0 when it is too small. Which one follows from where its first
// significant digit stands and its exponent; so far out of range, their sum
// cannot be near zero. `hexadecimal`: digits of four bits and a binary
// exponent after p/P; otherwise decimal digits and e/E.
double OutOfRangeValue(std::string_view number, bool hexadecimal) {
  const std::size_t exponentAt = number.find_first_of(hexadecimal ? "pP" : "eE");
  const std::string_view mantissa = number.substr(0, exponentAt);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // Digits of the integer part from the first one that is not zero; or, when
  // that part is zero, minus the zeros after the point.
  std::int64_t order = 0;
  const std::size_t first = mantissa.find_first_not_of('0');
  if (first < point) {
    order = static_cast<std::int64_t>(point - first);
  } else {
    const std::size_t fraction = point + 1;
    const std::size_t significant = mantissa.find_first_not_of('0', fraction);
    order = -static_cast<std::int64_t>(std::min(significant, mantissa.size()) - fraction);
  }
  std::int64_t exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = number.substr(exponentAt + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (const char c : digits) {
      if (!IsDigit(c)) break;
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    }
    if (negative) exponent = -exponent;
  }
  const std::int64_t magnitude = (hexadecimal ? order * 4 : order) + exponent;
  return magnitude > 0 ? HUGE_VAL : 0.0;
}

// from_chars over [from, end) in `format`; the unsigned number it matched
// ends at the returned pointer, null when it matched none.
const char* Convert(const char* from, const char* end, std::chars_format format, double& value) {
  const auto result = std::from_chars(from, end, value, format);
  if (result.ec == std::errc::invalid_argument) return nullptr;
  if (result.ec == std::errc::result_out_of_range) {
    value = OutOfRangeValue(std::string_view(from, static_cast<std::size_t>(result.ptr - from)),
                            format == std::chars_format::hex);
  }
  return result.ptr;
}

// `value` as mantissa and exponent with `decimals` digits after the point,
// trailing zeros of the mantissa dropped, the exponent without '+' and
// without leading zeros: "1.5E-6", "-2E12".
std::string ExponentForm(double value, int decimals) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, decimals);
  const std::string_view written(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = written.find('e');
  std::string mantissa(written.substr(0, e));
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  std::string_view exponent = written.substr(e + 1);
  const bool negativeExponent = exponent.front() == '-';
  exponent.remove_prefix(1);  // to_chars always writes the exponent's sign
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  return mantissa + 'E' + (negativeExponent ? "-" : "") + std::string(exponent);
}

}  // namespace

NumberPrefix ReadNumberPrefix(std::string_view text, NumberSyntax syntax) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  if (syntax.leadingSpace) {
    while (p < end && IsCSpace(*p)) ++p;
  }
  // The sign is taken here: from_chars takes no '+', and a second sign
  // ("+-5") must not reach it.
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end) return {};
  double value = 0.0;
  const char* stop = nullptr;
  if (syntax.hexadecimal && end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    const char* digits = p + 2;
    if (digits < end && (IsHexDigit(*digits) || *digits == '.')) {
      stop = Convert(digits, end, std::chars_format::hex, value);
    }
    if (stop == nullptr) {  // "0x" and no hexadecimal number: the "0" is the number
      value = 0.0;
      stop = p + 1;
    }
  } else {
    if (!IsDigit(*p) && *p != '.' && !(syntax.infinityAndNan && StartsWord(*p))) return {};
    stop = Convert(p, end, std::chars_format::general, value);
    if (stop == nullptr) return {};
  }
  return {negative ? -value : value, static_cast<std::size_t>(stop - begin)};
}

double LeadingNumberValue(std::string_view text, NumberSyntax syntax) {
  return ReadNumberPrefix(text, syntax).value;
}

std::optional<double> WholeNumberValue(std::string_view text, NumberSyntax syntax) {
  const NumberPrefix number = ReadNumberPrefix(text, syntax);
  if (number.length == 0 || number.length != text.size()) return std::nullopt;
  return number.value;
}

bool IsNumberText(std::string_view text) { return WholeNumberValue(text, kPlainNumber).has_value(); }

std::string FitNumberText(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  const std::string_view cut = text.substr(0, width);
  if (text.find_first_of("eE") == std::string_view::npos) return std::string(cut);
  const std::optional<double> number = WholeNumberValue(text, kPlainNumber);
  if (!number || !std::isfinite(*number)) return std::string(cut);
  const double value = *number;
  if (value == 0.0) return "0";
  // Fifteen significant digits at most, as the table writes numbers; fewer
  // until the text fits.
  for (int decimals = 14; decimals >= 0; --decimals) {
    std::string fitted = ExponentForm(value, decimals);
    if (fitted.size() <= width) return fitted;
  }
  return std::string(cut);  // a width too narrow for any exponent form
}

}  // namespace ostrel
