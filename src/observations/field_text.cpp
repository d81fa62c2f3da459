#include "observations/field_text.h"

#include "base/number_text.h"
#include "cogo/angles.h"

namespace ostrel::field_text {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

std::optional<double> Number(std::string_view field) {
  const std::string_view text = Trim(field);
  if (text.empty()) return std::nullopt;
  // The plain form without an exponent: no field book writes one.
  for (const char c : text) {
    if (c == 'e' || c == 'E') return std::nullopt;
  }
  const NumberPrefix prefix = ReadNumberPrefix(text, kPlainNumber);
  if (prefix.length != text.size()) return std::nullopt;
  return prefix.value;
}

std::string NotANumber(std::string_view what, std::string_view text) {
  return std::string(what) + "不是数值: \"" + std::string(text) + "\"";
}

std::string DistanceNotPositive(std::string_view what) {
  return std::string(what) + "为零或负数";
}

std::string AngleOutOfRange(std::string_view what) {
  return std::string(what) + "超出 0 到 360 度的范围";
}

bool IsCircleAngle(double radians) { return radians >= 0.0 && radians < cogo::kFullCircle; }

}  // namespace ostrel::field_text
