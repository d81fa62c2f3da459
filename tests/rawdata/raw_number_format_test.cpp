/*
 * Checks the functions that read and write numbers in a raw block and those that turn them into
 * text. Byte layout is tested first, writers against fixed hex and then readers against what was
 * written. The formatting tables give stored values in the different units, chosen by a code.
 * Several values sit on or beside a rounding tie, because lengths go through single precision and
 * a half-away-from-zero rule that printf does not share.
 */
#include "rawdata/raw_number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace ostrel {
namespace {

// Distance code 0 is metres, 1 international feet, 2 US survey feet; angle code 0 is degrees,
// minutes and seconds, 1 gon, 2 a mil of 6000 to the circle.
RawDecoderSettings Units(int distance, int angle) {
  RawDecoderSettings s;
  s.distanceUnit = distance;
  s.angleUnit = angle;
  return s;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  // unsigned char matters: a negative char would be widened with its sign and 0xF4 would print as
  // FFFFFFF4. Each pass writes two digits, a blank and the NUL, which fills buf exactly.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// --- field readers and byte order -------------------------------------------

struct ByteOrderCase {
  ByteOrder order;
  const char* lengthBytes;  // 1.5f
  const char* angleBytes;   // 324000
  const char* coordBytes;   // (-12, -345)
};

class ByteOrderTest : public ::testing::TestWithParam<ByteOrderCase> {};

TEST_P(ByteOrderTest, FieldsRoundTripWithTheInstrumentsByteLayout) {
  const ByteOrderCase& c = GetParam();
  std::string block(16, '\0');
  PutRawFloat(block, 0, 1.5f, c.order);
  PutRawU32(block, 4, 324000, c.order);
  // The fields lie at 0, 4 and 8. As 16 bits, -345 is 65536 - 345 = 65191 = 0xFEA7, stored after
  // the four bytes of -12.
  PutRawCoordinate(block, 8, RawCoordinate{-12, -345}, c.order);
  EXPECT_EQ(Hex(block.substr(0, 4)), c.lengthBytes);
  EXPECT_EQ(Hex(block.substr(4, 4)), c.angleBytes);
  EXPECT_EQ(Hex(block.substr(8, 6)), c.coordBytes);
  EXPECT_EQ(ReadRawFloat(block, 0, c.order), 1.5f);
  EXPECT_EQ(ReadRawU32(block, 4, c.order), 324000u);
  const RawCoordinate coord = ReadRawCoordinate(block, 8, c.order);
  EXPECT_EQ(coord.whole, -12);
  EXPECT_EQ(coord.thousandths, -345);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ByteOrderTest,
    ::testing::Values(
        ByteOrderCase{ByteOrder::MsbFirst, "3F C0 00 00", "00 04 F1 A0", "FF FF FF F4 FE A7"},
        // Each part of a coordinate is reversed by itself.
        ByteOrderCase{ByteOrder::LsbFirst, "00 00 C0 3F", "A0 F1 04 00", "F4 FF FF FF A7 FE"}));

// --- angles ---------------------------------------------------------------

struct AngleCase {
  std::uint32_t seconds;
  const char* dms;
  const char* gon;
  const char* mil;
};

class AngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleTest, InAllThreeUnits) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(FormatAngle(c.seconds, Units(0, 0)), c.dms);
  EXPECT_EQ(FormatAngle(c.seconds, Units(0, 1)), c.gon);
  EXPECT_EQ(FormatAngle(c.seconds, Units(0, 2)), c.mil);
}

// A circle of 1296000 seconds makes a gon 3240 and a mil 216 seconds: 3600 gives 1.1111 and
// 16.667. The last case is 1193046 degrees 28 minutes 15 seconds, and 1193046 - 18 * 65536 =
// 13398; gon and mil do not wrap.
INSTANTIATE_TEST_SUITE_P(
    Seconds, AngleTest,
    ::testing::Values(AngleCase{1234567, "342.5607", "381.0392", "5715.588"},
                      AngleCase{0, "0.0000", "0.0000", "0.000"},
                      AngleCase{3600, "1.0000", "1.1111", "16.667"},
                      AngleCase{1295999, "359.5959", "399.9997", "5999.995"},
                      AngleCase{59, "0.0059", "0.0182", "0.273"},
                      // Beyond the full circle the degrees wrap at 16 bits.
                      AngleCase{4294967295u, "13398.2815", "1325607.1898", "19884107.847"}));

// --- lengths and coordinates ------------------------------------------------

struct LengthCase {
  float metres;
  const char* m;
  const char* intlFeet;
  const char* usFeet;
};

class LengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthTest, InAllThreeUnits) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(FormatLength(c.metres, Units(0, 0)), c.m);
  EXPECT_EQ(FormatLength(c.metres, Units(1, 0)), c.intlFeet);
  EXPECT_EQ(FormatLength(c.metres, Units(2, 0)), c.usFeet);
}

// 1.2345f and 1.0005f look like ties but are not in binary: the nearest floats lie just above the
// first and just below the second, so one goes up and the other down. Non-finite values give the
// same text in all three units.
INSTANTIATE_TEST_SUITE_P(
    Values, LengthTest,
    ::testing::Values(
        LengthCase{1000.0f, "1000.000", "3280.84", "3280.83"},
        LengthCase{1.2345f, "1.235", "4.05", "4.05"},
        LengthCase{1.0005f, "1.000", "3.28", "3.28"},
        LengthCase{0.0f, "0.000", "0.00", "0.00"},
        // 1.0625 and 0.0625 are exact binary values halfway between two
        // three-place texts: the half goes away from zero.
        LengthCase{1.0625f, "1.063", "3.49", "3.49"},
        LengthCase{-1.0625f, "-1.063", "-3.49", "-3.49"},
        LengthCase{0.0625f, "0.063", "0.21", "0.21"},
        // A negative value that rounds to zero shows plain zero.
        LengthCase{-0.0001f, "0.000", "0.00", "0.00"},
        LengthCase{std::numeric_limits<float>::quiet_NaN(), "NAN", "NAN", "NAN"},
        LengthCase{std::numeric_limits<float>::infinity(), "INF", "INF", "INF"},
        LengthCase{-std::numeric_limits<float>::infinity(), "-INF", "-INF", "-INF"}));

// 0.125 is a power of two and held exactly, so both rules can be seen on it. FormatPrintfFixed
// must keep the printf result, which the first check pins down.
TEST(DecimalPatternTest, ExactTieGoesAwayFromZeroWhereprintfGoesToEven) {
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.2f", 0.125);
  EXPECT_STREQ(printed, "0.12");
  EXPECT_EQ(FormatDecimalPattern(0.125, 2), "0.13");
  EXPECT_EQ(FormatPrintfFixed(0.125, 2), "0.12");
  EXPECT_EQ(FormatDecimalPattern(-0.125, 2), "-0.13");
  EXPECT_EQ(FormatDecimalPattern(2.5, 0), "3");
  // Not ties in binary: 1.0005 is stored a little below, 0.0005 a little
  // above the half.
  EXPECT_EQ(FormatDecimalPattern(1.0005, 3), "1.000");
  EXPECT_EQ(FormatDecimalPattern(0.0005, 3), "0.001");
  EXPECT_EQ(FormatDecimalPattern(1.0000005, 6), "1.000001");
}

TEST(DecimalPatternTest, FeetLengthIsRoundedToSinglePrecisionBeforeThePattern) {
  // 0.0381 m x 3.28084 = 0.125000... ft in double; the single-precision
  // product is the exact tie 0.125, which the pattern rounds up.
  const float metres = 0.0381f;
  const auto feet = static_cast<float>(metres * kInternationalFeetPerMetre);
  // The tie is the premise of the test; if the product were not exactly 0.125f, the text below
  // would prove nothing.
  ASSERT_EQ(feet, 0.125f);
  EXPECT_EQ(FormatLength(metres, Units(1, 0)), "0.13");
}

struct CoordinateCase {
  std::int32_t whole;
  std::int16_t thousandths;
  const char* m;
  const char* intlFeet;
  const char* usFeet;
};

class CoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(CoordinateTest, InAllThreeUnits) {
  const CoordinateCase& c = GetParam();
  EXPECT_EQ(FormatCoordinate(c.whole, c.thousandths, Units(0, 0)), c.m);
  EXPECT_EQ(FormatCoordinate(c.whole, c.thousandths, Units(1, 0)), c.intlFeet);
  EXPECT_EQ(FormatCoordinate(c.whole, c.thousandths, Units(2, 0)), c.usFeet);
}

// Metres behave like joined text: thousandths are padded to at least three digits, so 5 gives
// .005, and -32768 keeps all five digits without a carry into the whole part. With a whole part of
// 0 the sign of the thousandths still shows, as in -0.005. Feet are computed, -12 + 0.345 =
// -11.655 m being -38.24 ft, and there large thousandths do carry.
INSTANTIATE_TEST_SUITE_P(
    Values, CoordinateTest,
    ::testing::Values(CoordinateCase{12, 345, "12.345", "40.50", "40.50"},
                      // The sign comes from the whole part alone.
                      CoordinateCase{-12, -345, "-12.345", "-40.50", "-40.50"},
                      // In feet the parts are added as signed numbers.
                      CoordinateCase{-12, 345, "-12.345", "-38.24", "-38.24"},
                      CoordinateCase{0, -5, "-0.005", "-0.02", "-0.02"},
                      CoordinateCase{0, 0, "0.000", "0.00", "0.00"},
                      CoordinateCase{7, 5, "7.005", "22.98", "22.98"},
                      CoordinateCase{1000, 0, "1000.000", "3280.84", "3280.83"},
                      CoordinateCase{-2147483647 - 1, -32768, "-2147483648.32768",
                                     "-7045550133.75", "-7045536042.65"}));

// --- atmosphere and factor --------------------------------------------------

struct TemperatureCase {
  std::int16_t fahrenheit;
  int unit;
  const char* text;
};

class TemperatureTest : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(TemperatureTest, Text) {
  EXPECT_EQ(FormatTemperature(GetParam().fahrenheit, GetParam().unit), GetParam().text);
}

// Celsius is rounded to the nearest whole degree, not cut: 31 F is -0.56 and gives -1, 0 F is
// -17.8 and gives -18.
INSTANTIATE_TEST_SUITE_P(Values, TemperatureTest,
                         ::testing::Values(TemperatureCase{68, 0, "20"},
                                           TemperatureCase{-40, 0, "-40"},
                                           TemperatureCase{31, 0, "-1"},
                                           TemperatureCase{0, 0, "-18"},
                                           TemperatureCase{212, 0, "100"},
                                           TemperatureCase{32, 0, "0"},
                                           TemperatureCase{68, 1, "68"},
                                           TemperatureCase{-5, 1, "-5"}));

struct PressureCase {
  std::int16_t hundredthsInHg;
  int unit;
  const char* text;
};

class PressureTest : public ::testing::TestWithParam<PressureCase> {};

TEST_P(PressureTest, Text) {
  EXPECT_EQ(FormatPressure(GetParam().hundredthsInHg, GetParam().unit), GetParam().text);
}

// 2992 hundredths are 29.92 inHg; times 25.4 that is 759.97, shown as 760 mmHg. The inch text is
// padded to two decimals, 5 giving 0.05, and a negative input is formatted rather than refused.
INSTANTIATE_TEST_SUITE_P(Values, PressureTest,
                         ::testing::Values(PressureCase{2992, 0, "1013"},
                                           PressureCase{2992, 1, "760"},
                                           PressureCase{2992, 2, "29.92"},
                                           PressureCase{0, 0, "0"},
                                           PressureCase{5, 2, "0.05"},
                                           PressureCase{-100, 2, "-1.00"}));

TEST(FactorTest, SixPlaces) {
  EXPECT_EQ(FormatFactor(1.02f), "1.020000");
  EXPECT_EQ(FormatFactor(0.98f), "0.980000");
  EXPECT_EQ(FormatFactor(1.0f), "1.000000");
  EXPECT_EQ(FormatFactor(1.0000005f), "1.000000");  // float 1.00000048 rounds down
}

TEST(MetresToFeetTest, FactorByUnit) {
  // EXPECT_DOUBLE_EQ allows four units in the last place. 39.37 / 12 differs from the US value
  // below by about 20 of them, so that quotient cannot replace the constant unnoticed.
  EXPECT_DOUBLE_EQ(MetresToFeet(1.0, Units(1, 0)), 3.2808398950131232);
  EXPECT_DOUBLE_EQ(MetresToFeet(1.0, Units(2, 0)), 3.2808333333333245);
}

}  // namespace
}  // namespace ostrel
