#pragma once
// Coordinates as exact decimals, read from their text rather than through a
// double, so that writing them in another form or with fewer decimals
// changes no digit but those rounded away.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The value digits × 10^-scale, with its sign.
struct DecimalText {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  int scale = 0;       // decimals, never below 0
};

// The decimal of a coordinate text in the plain number form, exponent
// included (IsCoordinateNumber); an empty text is 0. Nothing for any other.
std::optional<DecimalText> ReadDecimalText(std::string_view text);

// `d` with exactly `scale` decimals: padded with zeros, or rounded half
// away from zero. A value that rounds to zero has no sign.
DecimalText RoundedDecimal(DecimalText d, int scale);

// "-12.500": the sign only when negative, the whole part (at least "0"),
// and the decimals of `d` (none, and no point, when its scale is 0).
std::string DecimalString(const DecimalText& d);

// A coordinate text that must fit `width` bytes: as it is when it fits;
// a longer plain decimal rounded to as many decimals as fit (so
// "3512345.67891" becomes "3512345.679" in 11 bytes, not a cut
// "3512345.678"); anything else as FitNumberText fits it.
std::string FitCoordinateRounded(std::string_view text, std::size_t width);

}  // namespace ostrel
