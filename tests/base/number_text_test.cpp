/*
 * Runs one table of texts through the prefix reader, the whole-text reader and the number check,
 * in both syntaxes, so that a row shows at once where they part. Results are compared by a helper
 * that also looks at the sign bit, because some rows hold a negative zero or a negative NaN. A
 * second table has texts squeezed into a given number of bytes, where finite exponent forms are
 * rounded and other texts are cut. Rows share no state, and the label of a row becomes the name of
 * its test.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace ostrel {
namespace {

// ---- the number reader ------------------------------------------------------
//
// The inputs on which the program's readers of numbers used to differ. Each
// row gives what the reader yields for each caller's syntax:
//   plain   the point table's leave check (LeadingNumberValue, kPlainNumber)
//   strtod  the comma files, the instrument's comma record and SCS2002, which
//           read as strtod did (LeadingNumberValue, kStrtodNumber)
//   number  IsNumberText, which the exports and the wire fields check first
//   whole   the DXF header's box (WholeNumberValue, kStrtodNumber; it then
//           drops what is not finite)
// and the whole text in the plain form reads as `plain` exactly when `number`.

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal to everything, itself included, so rows holding it work only through SameNumber.
// Negating it flips the sign bit, which the negative_nan row checks.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Stands for a text that is not a number from end to end, which is a different result from the
// number 0.
const std::optional<double> kNone;

struct ReaderCase {
  const char* label;
  // A std::string because two rows hold a zero byte, which must reach the reader together with
  // what follows it.
  std::string text;
  double plain;
  double strtod;
  // Tells about form, not range: "1e400" is a number text although its value is infinity.
  bool number;
  // Parts from `strtod` when something is left over: "5x" has 5 there and kNone here.
  std::optional<double> whole;
};

// Equal as values go, with the sign of zero and of NaN told apart.
::testing::AssertionResult SameNumber(double got, double want) {
  // == takes 0.0 and -0.0 for equal, hence the separate look at the sign. In the plain syntax
  // "-0x10" stops at the x after "-0", so -0.0 is expected and 0.0 fails.
  const bool same = (std::isnan(want) ? std::isnan(got) : got == want) &&
                    std::signbit(got) == std::signbit(want);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "read " << got << ", expected " << want;
}

::testing::AssertionResult SameNumber(std::optional<double> got, std::optional<double> want) {
  // Two empty results agree; an empty one against a filled one fails, even if the filled one is 0.
  // Past this block both hold a value, so they can be dereferenced.
  if (!got || !want) {
    if (got.has_value() == want.has_value()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (got ? "a number" : "no number") << " read, expected "
                                         << (want ? "a number" : "none");
  }
  return SameNumber(*got, *want);
}

class NumberReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(NumberReader, ReadsAsEachCallerAlwaysHas) {
  const ReaderCase& c = GetParam();
  // A text with no number at its front is expected to give 0, so these two checks cannot tell "-"
  // from "0". The checks after them can.
  EXPECT_TRUE(SameNumber(LeadingNumberValue(c.text, kPlainNumber), c.plain)) << "plain";
  EXPECT_TRUE(SameNumber(LeadingNumberValue(c.text, kStrtodNumber), c.strtod)) << "strtod";
  EXPECT_EQ(IsNumberText(c.text), c.number);
  // This expectation has no column of its own but follows from two others. For "5x" the prefix is
  // 5 but `number` is false, so nothing is expected; for "1." it is true, so 1 is.
  EXPECT_TRUE(SameNumber(WholeNumberValue(c.text, kPlainNumber),
                         c.number ? std::optional<double>(c.plain) : kNone))
      << "whole, plain";
  EXPECT_TRUE(SameNumber(WholeNumberValue(c.text, kStrtodNumber), c.whole)) << "whole, strtod";
}

// "0x1.8p1" is 1.5 times 2, so 3, while the plain syntax stops at the x and gives 0. "0x1p" has no
// digits after its p: the prefix is "0x1", worth 1, and the whole text is no number. "0.", 330
// zeros and a 1 make 1e-331, below the smallest subnormal; 1, 340 zeros and "e-13" make 1e327,
// above the largest double. The zero-byte rows split their literals because \06 or \05 would be
// one octal escape, and pass a length because the string would otherwise end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberReader,
    ::testing::Values(
        ReaderCase{"empty", "", 0, 0, false, kNone},
        ReaderCase{"blank", " ", 0, 0, false, kNone},
        ReaderCase{"digits", "5", 5, 5, true, 5},
        ReaderCase{"plus", "+5", 5, 5, true, 5},
        ReaderCase{"minus", "-5", -5, -5, true, -5},
        ReaderCase{"two_signs", "+-5", 0, 0, false, kNone},
        ReaderCase{"sign_then_blank", "- 5", 0, 0, false, kNone},
        ReaderCase{"lone_sign", "-", 0, 0, false, kNone},
        ReaderCase{"leading_space", " 5", 0, 5, false, 5},
        ReaderCase{"leading_tab", "\t5", 0, 5, false, 5},
        ReaderCase{"leading_line_feed", "\n5", 0, 5, false, 5},
        ReaderCase{"leading_vertical_tab", "\v5", 0, 5, false, 5},
        ReaderCase{"leading_form_feed", "\f5", 0, 5, false, 5},
        ReaderCase{"leading_carriage_return", "\r5", 0, 5, false, 5},
        ReaderCase{"blanks_then_sign", "  -2.5", 0, -2.5, false, -2.5},
        ReaderCase{"trailing_blank", "5 ", 5, 5, false, kNone},
        ReaderCase{"trailing_junk", "5x", 5, 5, false, kNone},
        ReaderCase{"decimal_comma", "1,5", 1, 1, false, kNone},
        ReaderCase{"trailing_point", "1.", 1, 1, true, 1},
        ReaderCase{"leading_point", ".5", 0.5, 0.5, true, 0.5},
        ReaderCase{"sign_point_exponent", "+.5e3", 500, 500, true, 500},
        ReaderCase{"lone_point", ".", 0, 0, false, kNone},
        ReaderCase{"sign_and_point", "-.", 0, 0, false, kNone},
        ReaderCase{"second_point", "1.5.5", 1.5, 1.5, false, kNone},
        ReaderCase{"exponent_alone", "e5", 0, 0, false, kNone},
        ReaderCase{"exponent_without_digits", "1e", 1, 1, false, kNone},
        ReaderCase{"exponent_sign_only", "1e-", 1, 1, false, kNone},
        ReaderCase{"exponent", "1E5", 1e5, 1e5, true, 1e5},
        ReaderCase{"exponent_then_junk", "1e5x", 1e5, 1e5, false, kNone},
        ReaderCase{"leading_zeros", "00012", 12, 12, true, 12},
        ReaderCase{"hex", "0x10", 0, 16, false, 16},
        ReaderCase{"hex_upper", "0X1A", 0, 26, false, 26},
        ReaderCase{"hex_binary_exponent", "0x1.8p1", 0, 3, false, 3},
        ReaderCase{"hex_point_first", "0x.8", 0, 0.5, false, 0.5},
        ReaderCase{"hex_without_digits", "0x", 0, 0, false, kNone},
        ReaderCase{"hex_then_sign", "0x-1", 0, 0, false, kNone},
        ReaderCase{"negative_hex", "-0x10", -0.0, -16, false, -16},
        ReaderCase{"hex_exponent_without_digits", "0x1p", 0, 1, false, kNone},
        ReaderCase{"hex_subnormal", "0x1P-1074", 0, std::numeric_limits<double>::denorm_min(),
                   false, std::numeric_limits<double>::denorm_min()},
        ReaderCase{"inf", "inf", 0, kInf, false, kInf},
        ReaderCase{"inf_upper", "INF", 0, kInf, false, kInf},
        ReaderCase{"negative_inf", "-inf", 0, -kInf, false, -kInf},
        ReaderCase{"infinity", "Infinity", 0, kInf, false, kInf},
        ReaderCase{"inf_then_letters", "infin", 0, kInf, false, kNone},
        ReaderCase{"nan", "nan", 0, kNan, false, kNan},
        ReaderCase{"negative_nan", "-nan", 0, -kNan, false, -kNan},
        ReaderCase{"nan_with_tail", "nan(123)", 0, kNan, false, kNan},
        ReaderCase{"nan_open_tail", "nan(", 0, kNan, false, kNone},
        ReaderCase{"overflow", "1e400", kInf, kInf, true, kInf},
        ReaderCase{"negative_overflow", "-1e400", -kInf, -kInf, true, -kInf},
        ReaderCase{"long_integer_overflow", std::string(400, '9'), kInf, kInf, true, kInf},
        ReaderCase{"underflow", "1e-400", 0, 0, true, 0},
        ReaderCase{"negative_underflow", "-1e-400", -0.0, -0.0, true, -0.0},
        ReaderCase{"subnormal", "1e-310", 1e-310, 1e-310, true, 1e-310},
        // The plain form used to tell overflow from underflow by the sign of
        // the exponent alone: these two read as infinity and 0 there.
        ReaderCase{"tiny_without_exponent", "0." + std::string(330, '0') + "1", 0, 0, true, 0},
        ReaderCase{"huge_with_negative_exponent", "1" + std::string(340, '0') + "e-13", kInf, kInf,
                   true, kInf},
        ReaderCase{"gbk_full_width_digit", "\xA3\xB1", 0, 0, false, kNone},
        ReaderCase{"zero_byte_ends_number", std::string("5\0" "6", 3), 5, 5, false, kNone},
        ReaderCase{"zero_byte_first", std::string("\0" "5", 2), 0, 0, false, kNone}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(NumberReader, PrefixLengthCountsLeadingSpace) {
  // Space, tab, minus, 2, point, 5, e and 1 make 8 bytes; the x is not counted.
  EXPECT_EQ(ReadNumberPrefix(" \t-2.5e1x", kStrtodNumber).length, 8u);
  // The plain syntax does not skip blanks, so it takes nothing. A length of 0 tells "no number"
  // from a number that is 0.
  EXPECT_EQ(ReadNumberPrefix(" \t-2.5e1x", kPlainNumber).length, 0u);
  EXPECT_EQ(ReadNumberPrefix("0x1g", kStrtodNumber).length, 3u);
  // Without a hex digit after it the x is not part of the number, which leaves the single 0.
  EXPECT_EQ(ReadNumberPrefix("0xg", kStrtodNumber).length, 1u);
  // Overflow changes the value, not the length: all five bytes of "1e400" are taken.
  EXPECT_EQ(ReadNumberPrefix("1e400x", kPlainNumber).length, 5u);
}

struct FitCase {
  const char* label;
  std::string text;
  std::string fitted;
};

class FitNumberTextTest : public ::testing::TestWithParam<FitCase> {};

// Eleven bytes is also the width to which coordinates are fitted in the point record line tests.
TEST_P(FitNumberTextTest, InElevenBytes) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitNumberText(c.text, 11), c.fitted);
}

// "1.2345678E-6" has 12 bytes, so one digit goes and the mantissa is rounded to 1.234568. A minus
// sign or a two-digit exponent costs one more digit. Rounding "9.99999999E-6" carries to 10, which
// is written as 1E-5 with its zeros dropped. A text that already fits keeps its spelling, even a
// lower-case e.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitNumberTextTest,
    ::testing::Values(
        FitCase{"fits_unchanged", "1.2345E-6", "1.2345E-6"},
        FitCase{"eleven_bytes_unchanged", "1.23456E-10", "1.23456E-10"},
        FitCase{"lower_case_e_that_fits_unchanged", "1.5e-7", "1.5e-7"},
        // The shortest general form of 0.0000012345678 (12 bytes).
        FitCase{"mantissa_rounded", "1.2345678E-6", "1.234568E-6"},
        FitCase{"negative", "-1.2345678E-6", "-1.23457E-6"},
        FitCase{"two_digit_exponent", "1.2345678E-10", "1.23457E-10"},
        FitCase{"rounding_carries_into_the_exponent", "9.99999999E-6", "1E-5"},
        FitCase{"trailing_zeros_dropped", "1.50000000000E-6", "1.5E-6"},
        FitCase{"any_mantissa_is_normalised", "123456.789E-10", "1.234568E-5"},
        FitCase{"explicit_plus_and_leading_zeros", "+1.2345678e+020", "1.234568E20"},
        FitCase{"zero", "0.00000000E-5", "0"},
        FitCase{"underflow_reads_as_zero", "1E-99999999999", "0"},
        // Plain decimals and texts that are no number are cut as they stand.
        FitCase{"plain_decimal_cut", "123.4567891234", "123.4567891"},
        FitCase{"long_integer_cut", "123456789012345", "12345678901"},
        FitCase{"not_a_number_cut", "1.2345678E-6x", "1.2345678E-"},
        FitCase{"overflow_cut", "1.23456789E999", "1.23456789E"}),
    [](const auto& p) { return std::string(p.param.label); });

// Width 6 leaves room for two digits, "1.2E-6", and width 4 for one, "1E-6". That is the shortest
// form, so at width 3 the first three bytes are taken as they stand.
TEST(FitNumberText, NarrowerWidths) {
  EXPECT_EQ(FitNumberText("1.2345678E-6", 6), "1.2E-6");
  EXPECT_EQ(FitNumberText("1.2345678E-6", 4), "1E-6");
  // No exponent form fits: cut.
  EXPECT_EQ(FitNumberText("1.2345678E-6", 3), "1.2");
}

struct NumberCase {
  const char* text;
  bool number;
};

TEST(IsNumberText, AcceptsSignDigitsPointAndExponentOnly) {
  const NumberCase cases[] = {
      {"0", true},        {"-12.5", true},   {"+3", true},       {"1.", true},
      {".5", true},       {"1e5", true},     {"1.5E-6", true},   {"2E+3", true},
      {"", false},        {"-", false},      {".", false},       {"e5", false},
      {"1e", false},      {"1e+", false},    {"1.2.3", false},   {" 1", false},
      {"1 ", false},      {"abc", false},    {"1,5", false},     {"INF", false},
      {"nan", false},     {"0x10", false},   {"--1", false},     {"1E5.5", false},
  };
  // The text is printed in quotes so that the empty row and the rows with a blank can be
  // recognised in a failure.
  for (const NumberCase& c : cases) EXPECT_EQ(IsNumberText(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ostrel
