#include "exchange/decimal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

// Long coordinates of other programs fitted into the 11 bytes of a record
// line's field: rounded, not cut, where a plain decimal allows it.
struct FitCase {
  const char* label;
  const char* text;
  const char* fitted;
};

class FitCoordinateTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitCoordinateTest, FitsElevenBytes) {
  EXPECT_EQ(FitCoordinateRounded(GetParam().text, 11), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FitCoordinateTest,
    testing::Values(FitCase{"fits_as_it_is", "+512345.678", "+512345.678"},
                    FitCase{"rounded_up_not_cut", "3512345.67891", "3512345.679"},
                    FitCase{"negative_loses_a_decimal_more", "-3512345.6789", "-3512345.68"},
                    FitCase{"carry_lengthens_the_whole_part", "9999999.99999", "10000000.00"},
                    FitCase{"tiny_rounds_to_unsigned_zero", "-0.00000000001", "0.000000000"},
                    FitCase{"exponent_kept", "1.23456789E-6", "1.234568E-6"},
                    // Too many whole digits for any rounding: the old fitting (a cut).
                    FitCase{"whole_part_too_long", "123456789012.5", "12345678901"},
                    FitCase{"not_a_number", "abcdefghijklm", "abcdefghijk"}),
    [](const testing::TestParamInfo<FitCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
