#include "base/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ostrel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a text that IsNumberText accepts; not finite when it lies
// beyond what a double holds. from_chars takes no leading '+' and does not
// depend on the process locale.
double NumberValue(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0 (from_chars leaves the value alone then), overflow
    // as infinite.
    const std::size_t e = text.find_first_of("eE");
    value = (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-')
                ? 0.0
                : HUGE_VAL;
  }
  return negative ? -value : value;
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

bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t expDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == text.size();
}

std::string FitNumberText(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  const std::string_view cut = text.substr(0, width);
  if (text.find_first_of("eE") == std::string_view::npos || !IsNumberText(text)) {
    return std::string(cut);
  }
  const double value = NumberValue(text);
  if (!std::isfinite(value)) return std::string(cut);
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
