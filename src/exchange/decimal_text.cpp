#include "exchange/decimal_text.h"

#include <algorithm>
#include <cstdlib>

#include "base/number_text.h"
#include "exchange/data_format.h"

namespace ostrel {

namespace {

void DropLeadingZeros(DecimalText& d) {
  d.digits.erase(0, std::min(d.digits.find_first_not_of('0'), d.digits.size()));
  if (d.digits.empty()) d.negative = false;
}

}  // namespace

std::optional<DecimalText> ReadDecimalText(std::string_view text) {
  if (text.empty()) return DecimalText{};
  if (!IsCoordinateNumber(text)) return std::nullopt;
  DecimalText d;
  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') d.negative = text[i++] == '-';
  long fraction = 0;
  bool afterPoint = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      afterPoint = true;
      continue;
    }
    d.digits += text[i];
    if (afterPoint) ++fraction;
  }
  // A finite value (IsCoordinateNumber) bounds the exponent well within a long.
  const long exponent = i < text.size() ? std::strtol(std::string(text.substr(i + 1)).c_str(), nullptr, 10) : 0;
  long scale = fraction - exponent;
  if (scale < 0) {
    d.digits.append(static_cast<std::size_t>(-scale), '0');
    scale = 0;
  }
  d.scale = static_cast<int>(scale);
  DropLeadingZeros(d);
  return d;
}

DecimalText RoundedDecimal(DecimalText d, int scale) {
  if (d.scale <= scale) {
    if (!d.digits.empty()) d.digits.append(static_cast<std::size_t>(scale - d.scale), '0');
    d.scale = scale;
    return d;
  }
  const std::size_t dropped = static_cast<std::size_t>(d.scale - scale);
  d.scale = scale;
  if (dropped > d.digits.size()) {
    d.digits.clear();
  } else {
    const bool up = d.digits[d.digits.size() - dropped] >= '5';
    d.digits.resize(d.digits.size() - dropped);
    if (up) {
      std::size_t k = d.digits.size();
      while (k > 0 && d.digits[k - 1] == '9') d.digits[--k] = '0';
      if (k == 0) {
        d.digits.insert(d.digits.begin(), '1');
      } else {
        ++d.digits[k - 1];
      }
    }
  }
  DropLeadingZeros(d);
  return d;
}

std::string DecimalString(const DecimalText& d) {
  const std::size_t scale = static_cast<std::size_t>(d.scale);
  std::string digits = d.digits;
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  std::string out = d.negative ? "-" : "";
  out += digits.substr(0, digits.size() - scale);
  if (scale > 0) {
    out += '.';
    out += digits.substr(digits.size() - scale);
  }
  return out;
}

std::string FitCoordinateRounded(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  const bool exponent = text.find_first_of("eE") != std::string_view::npos;
  if (const std::optional<DecimalText> d = ReadDecimalText(text); d && !exponent) {
    for (int scale = d->scale; scale >= 0; --scale) {
      const std::string rounded = DecimalString(RoundedDecimal(*d, scale));
      if (rounded.size() <= width) return rounded;
    }
  }
  return FitNumberText(text, width);
}

}  // namespace ostrel
