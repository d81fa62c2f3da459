#pragma once
// Coordinates travel as text; these are the rules for when such a text is a
// number and how a long one is fitted into a field of fixed byte width.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The bytes a coordinate takes in a point record line.
inline constexpr std::size_t kNumberFieldWidth = 11;

// ---- the number reader ----------------------------------------------------
//
// One reader for the numbers of point texts: the table's cells, the record
// line, the wire fields, the point files and the DXF header all read their
// coordinates through it. Its rule: the plain form is an optional sign ('+' or '-'), digits with an
// optional decimal point (at least one digit in all), and an optional
// exponent (e or E, an optional sign, at least one digit); an 'e' without
// digits behind it is not part of the number. The point is always '.',
// whatever the process locale. A number beyond the range of a double reads
// as infinity, one below it as the nearest double (subnormal, or zero), the
// sign kept either way. When a text does not begin with a number, nothing is
// read and the value is 0.
//
// Some readers have always taken more than the plain form, because they read
// as the C library's strtod does: they name what they take in NumberSyntax.
struct NumberSyntax {
  // White space before the sign is skipped: space, tab, line feed, vertical
  // tab, form feed and carriage return.
  bool leadingSpace = false;
  // "0x" or "0X", hexadecimal digits with an optional point, an optional
  // binary exponent (p or P, optional sign, decimal digits): "0x1.8p1" is 3.
  // "0x" with no hexadecimal digit behind it reads as the number 0.
  bool hexadecimal = false;
  // "inf", "infinity" and "nan" (optionally with a parenthesised tail of
  // letters, digits and '_'), in any case, after the optional sign.
  bool infinityAndNan = false;
};

// The plain form alone: what the point table, the record line and the wire
// take as a coordinate.
inline constexpr NumberSyntax kPlainNumber{};
// The plain form and everything strtod takes in the "C" locale: how the
// comma-separated point files, the instrument's comma point record and the
// SCS2002 file have always been read.
inline constexpr NumberSyntax kStrtodNumber{true, true, true};

struct NumberPrefix {
  double value = 0.0;
  std::size_t length = 0;  // bytes read, leading white space included; 0: no number
};

// The number at the start of `text` by `syntax` and how many bytes it took:
// the longest prefix of the form; the bytes behind it are left alone.
NumberPrefix ReadNumberPrefix(std::string_view text, NumberSyntax syntax);

// The value of the number at the start of `text`; 0 when there is none.
double LeadingNumberValue(std::string_view text, NumberSyntax syntax);

// The value of `text` when the whole of it is one number by `syntax`
// (infinite when out of range); nothing when it is empty, holds no number or
// holds bytes behind the number.
std::optional<double> WholeNumberValue(std::string_view text, NumberSyntax syntax);

// Whether the whole of `text` is one number in the plain form: nothing
// before or after, blanks included.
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
