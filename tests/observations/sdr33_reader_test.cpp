// SDR33 field books built column by column from the record layout: the
// record type in columns 1-4, then fields of 16 columns (names and numbers).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "cogo/angles.h"
#include "observations/sdr33_reader.h"

namespace ostrel {
namespace {

constexpr double kDeg = cogo::kPi / 180.0;

std::string Record(const char* type, std::initializer_list<const char*> fields) {
  std::string line = type;
  for (const char* f : fields) {
    std::string field = f;
    field.resize(16, ' ');
    line += field;
  }
  return line + "\r\n";
}

// Columns 5-20 the version, 21-24 "0000", 25-40 the date, 41 the angle
// unit, 42 the distance unit, 43 pressure, 44 temperature, 45 the
// coordinate order, 46 not used.
std::string Header(char angle, char distance, char order) {
  std::string h = "00NM" "SDR33 V04-04.02 " "0000" "01-JAN-26 08:00 ";
  h += angle;
  h += distance;
  h += "11";
  h += order;
  h += "1\r\n";
  return h;
}

TEST(Sdr33Reader, StationBacksightTargetHeightAndFaces) {
  const std::string text = Header('1', '1', '1') +
                           Record("02TP", {"S1", "1000.000", "2000.000", "100.000", "1.550", "PEG"}) +
                           Record("07TP", {"S1", "B1", "45.000000", "0.000000"}) +
                           Record("03NM", {"1.300"}) +
                           Record("09F1", {"S1", "P1", "25.000", "90.000000", "10.500000", "KERB"}) +
                           Record("09F2", {"S1", "P1", "25.001", "270.000000", "190.500000", "KERB"});
  const FieldBookRead r = ReadSdr33(text);
  ASSERT_FALSE(r.error) << r.error->reason;
  ASSERT_EQ(r.book.stations.size(), 1u);
  const cogo::StationSetup& s = r.book.stations[0];
  EXPECT_EQ(s.name, "S1");
  EXPECT_DOUBLE_EQ(s.position->n, 1000.0);
  EXPECT_DOUBLE_EQ(s.position->e, 2000.0);
  EXPECT_DOUBLE_EQ(s.instrumentHeight, 1.55);
  ASSERT_EQ(s.backsights.size(), 1u);
  EXPECT_NEAR(*s.backsights[0].azimuth, 45 * kDeg, 1e-12);
  EXPECT_NEAR(*s.backsights[0].circle, 0.0, 1e-12);
  ASSERT_EQ(s.pointings.size(), 2u);
  EXPECT_EQ(s.pointings[0].face, cogo::Face::One);
  EXPECT_EQ(s.pointings[1].face, cogo::Face::Two);
  EXPECT_EQ(s.pointings[0].code, "KERB");
  EXPECT_DOUBLE_EQ(s.pointings[0].targetHeight, 1.3);
  EXPECT_NEAR(s.pointings[0].hz, 10.5 * kDeg, 1e-12);
  EXPECT_EQ(s.pointings[1].line, 6u);
}

// The header's units: the same sight (Hz 45 degrees, S 30.48 m) in each.
// 45 degrees = 50 gon = 800 mil; 30.48 m = 100 ft.
struct UnitCase {
  char angle, distance;
  const char* hz;
  const char* slope;
  AngleUnit angleUnit;
  DistanceUnit distanceUnit;
};

class Sdr33Units : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Sdr33Units, ValuesReadInTheHeadersUnits) {
  const UnitCase& c = GetParam();
  const FieldBookRead r = ReadSdr33(Header(c.angle, c.distance, '1') +
                                    Record("02TP", {"S1", "0", "0", "0", "0"}) +
                                    Record("09F1", {"S1", "P1", c.slope, c.angle == '1' ? "90" : c.angle == '2' ? "100" : "1600", c.hz}));
  ASSERT_FALSE(r.error) << r.error->reason;
  const cogo::Pointing& p = r.book.stations[0].pointings[0];
  EXPECT_NEAR(p.hz, 45 * kDeg, 1e-12);
  EXPECT_NEAR(*p.zenith, 90 * kDeg, 1e-12);
  EXPECT_NEAR(*p.slope, 30.48, 1e-9);
  EXPECT_EQ(r.book.angleUnit, c.angleUnit);
  EXPECT_EQ(r.book.distanceUnit, c.distanceUnit);
}

INSTANTIATE_TEST_SUITE_P(
    EveryUnit, Sdr33Units,
    ::testing::Values(UnitCase{'1', '1', "45", "30.48", AngleUnit::Degrees, DistanceUnit::Metre},
                      UnitCase{'2', '1', "50", "30.48", AngleUnit::Gon, DistanceUnit::Metre},
                      UnitCase{'4', '1', "800", "30.48", AngleUnit::Mil, DistanceUnit::Metre},
                      UnitCase{'1', '2', "45", "100", AngleUnit::Degrees, DistanceUnit::InternationalFoot}));

TEST(Sdr33Reader, EastFirstCoordinatesAndAStationFromACoordinateRecord) {
  // Order 2 (ENZ): the first coordinate column is the easting. The 02
  // record of S2 gives no coordinates: its 08 record does.
  const FieldBookRead r = ReadSdr33(Header('1', '1', '2') +
                                    Record("08TP", {"S2", "500.000", "300.000", "12.000", "CP"}) +
                                    Record("02TP", {"S2", "", "", "", "1.500"}) +
                                    Record("09F1", {"S2", "P1", "10", "90", "0"}));
  ASSERT_FALSE(r.error) << r.error->reason;
  EXPECT_DOUBLE_EQ(r.book.points[0].position.e, 500.0);
  EXPECT_DOUBLE_EQ(r.book.points[0].position.n, 300.0);
  EXPECT_EQ(r.book.points[0].code, "CP");
  EXPECT_DOUBLE_EQ(r.book.stations[0].position->n, 300.0);
  EXPECT_DOUBLE_EQ(r.book.stations[0].position->z, 12.0);
}

struct BadCase {
  const char* what;
  std::string text;
  std::size_t line;
  const char* says;
};

class Sdr33BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(Sdr33BadInput, RefusedNamingTheLine) {
  const BadCase& c = GetParam();
  const FieldBookRead r = ReadSdr33(c.text);
  ASSERT_TRUE(r.error.has_value()) << c.what;
  EXPECT_EQ(r.error->line, c.line) << c.what;
  EXPECT_NE(r.error->reason.find(c.says), std::string::npos) << c.what << ": " << r.error->reason;
}

const std::string kStation = Record("02TP", {"S1", "0", "0", "0", "1.5"});

INSTANTIATE_TEST_SUITE_P(
    Cases, Sdr33BadInput,
    ::testing::Values(
        BadCase{"unknown angle unit", Header('3', '1', '1'), 1, "角度单位代码 '3'"},
        BadCase{"unknown distance unit", Header('1', '5', '1'), 1, "距离单位代码 '5'"},
        BadCase{"unknown coordinate order", Header('1', '1', '7'), 1, "坐标顺序代码 '7'"},
        BadCase{"truncated observation", Header('1', '1', '1') + kStation + "09F1S1              P1              25.000\n", 3,
                "缺失"},
        BadCase{"zero distance", Header('1', '1', '1') + kStation + Record("09F1", {"S1", "P1", "0.000", "90", "0"}), 3,
                "为零或负数"},
        BadCase{"negative distance", Header('1', '1', '1') + kStation + Record("09F1", {"S1", "P1", "-2", "90", "0"}), 3,
                "为零或负数"},
        BadCase{"Hz of a full circle", Header('1', '1', '1') + kStation + Record("09F1", {"S1", "P1", "5", "90", "360"}), 3,
                "超出"},
        BadCase{"a letter in a number", Header('1', '1', '1') + kStation + Record("09F1", {"S1", "P1", "5x", "90", "0"}), 3,
                "不是数值"},
        BadCase{"station without coordinates", Header('1', '1', '1') + Record("02TP", {"S9", "", "", "", "1.5"}), 2,
                "没有坐标"},
        BadCase{"a GSI file", "110001+000000S1 84..10+01000000\n", 1, "00NM"}));

}  // namespace
}  // namespace ostrel
