#include "base/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

struct FitCase {
  const char* label;
  std::string text;
  std::string fitted;
};

class FitNumberTextTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitNumberTextTest, InElevenBytes) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitNumberText(c.text, 11), c.fitted);
}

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
  for (const NumberCase& c : cases) EXPECT_EQ(IsNumberText(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ostrel
