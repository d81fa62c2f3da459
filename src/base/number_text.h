#pragma once
// Coordinates travel as text; these are the rules for when such a text is a
// number and how a long one is fitted into a field of fixed byte width.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// The bytes a coordinate takes in a point record line.
inline constexpr std::size_t kNumberFieldWidth = 11;

// Whether the whole of `text` reads as one number: an optional sign, digits
// with an optional decimal point (at least one digit), and an optional
// exponent (e or E, optional sign, at least one digit); nothing before or
// after, blanks included.
bool IsNumberText(std::string_view text);

// `text` fitted into `width` bytes for a coordinate field. A text that fits
// stays as it is. A longer number written with an exponent keeps its value's
// magnitude: it is written again as one digit, point, digits and exponent,
// with the mantissa rounded to as many digits as leave the exponent whole
// ("1.2345678E-6" becomes "1.234568E-6" in 11 bytes). Every other longer
// text (a plain decimal such as "123.4567891234", or no number at all) is cut
// to its first `width` bytes.
std::string FitNumberText(std::string_view text, std::size_t width);

}  // namespace ostrel
