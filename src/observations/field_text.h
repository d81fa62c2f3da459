#pragma once
// What the text field-book readers share: trimming, whole-field numbers,
// and their error sentences.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::field_text {

// Without leading and trailing blanks, tabs and control bytes.
std::string_view Trim(std::string_view text);

// The whole field (trimmed) as a plain decimal number: an optional sign,
// digits with an optional point. Anything else, or nothing: no number.
std::optional<double> Number(std::string_view field);

// Why a line of a field book was refused; these sentences are shared.
std::string NotANumber(std::string_view what, std::string_view text);
std::string DistanceNotPositive(std::string_view what);
std::string AngleOutOfRange(std::string_view what);

// Whether `radians` is a circle reading or a zenith angle: [0, 2 pi).
bool IsCircleAngle(double radians);

}  // namespace ostrel::field_text
