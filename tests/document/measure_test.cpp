// Distance, grid bearing, area and perimeter against cases worked by hand,
// at grid coordinates of millions of metres where millimetres must survive.
#include <gtest/gtest.h>

#include <cmath>

#include "document/measure.h"

namespace ostrel {
namespace {

// A station with coordinates as large as grid coordinates get.
constexpr GroundPos kStation{3456789.123, 3512345.678};

GroundPos Offset(double dn, double de) { return {kStation.n + dn, kStation.e + de}; }

struct BearingCase {
  const char* what;
  double dn, de;
  const char* bearing;  // "-" when none
  double distance;
};

class Bearings : public testing::TestWithParam<BearingCase> {};

TEST_P(Bearings, FromTheStation) {
  const BearingCase& c = GetParam();
  const GroundPos to = Offset(c.dn, c.de);
  const std::optional<double> bearing = GridBearing(kStation, to);
  EXPECT_EQ(bearing ? FormatDms(*bearing) : "-", c.bearing);
  EXPECT_NEAR(HorizontalDistance(kStation, to), c.distance, 1e-6);
  if (bearing) {
    EXPECT_GE(*bearing, 0);
    EXPECT_LT(*bearing, 360);
  }
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, Bearings,
    testing::Values(
        // Due north, east, south and west.
        BearingCase{"north", 100, 0, "0\u00b000'00\"", 100}, BearingCase{"east", 0, 100, "90\u00b000'00\"", 100},
        BearingCase{"south", -100, 0, "180\u00b000'00\"", 100}, BearingCase{"west", 0, -100, "270\u00b000'00\"", 100},
        // The four quadrants at 45 degrees: 100 * sqrt(2) = 141.4213562.
        BearingCase{"NE", 100, 100, "45\u00b000'00\"", 141.4213562373095},
        BearingCase{"SE", -100, 100, "135\u00b000'00\"", 141.4213562373095},
        BearingCase{"SW", -100, -100, "225\u00b000'00\"", 141.4213562373095},
        BearingCase{"NW", 100, -100, "315\u00b000'00\"", 141.4213562373095},
        // A 3-4-5 triangle in each quadrant: atan(3/4) = 36.8698976 degrees
        // = 36 deg 52' 11.63"; atan(4/3) = 53 deg 07' 48.37".
        BearingCase{"NE 3-4-5", 4, 3, "36\u00b052'12\"", 5}, BearingCase{"SE 3-4-5", -4, 3, "143\u00b007'48\"", 5},
        BearingCase{"SW 3-4-5", -3, -4, "233\u00b007'48\"", 5}, BearingCase{"NW 3-4-5", 3, -4, "306\u00b052'12\"", 5},
        // A millimetre either side of north over a kilometre: 0.2" either way,
        // and 359 deg 59' 59.8" rounds up to a whole turn, shown as 0.
        BearingCase{"1 mm east of north", 1000, 0.001, "0\u00b000'00\"", 1000.0000000005},
        BearingCase{"1 mm west of north", 1000, -0.001, "0\u00b000'00\"", 1000.0000000005},
        // One millimetre: the large coordinates lose nothing.
        BearingCase{"one millimetre east", 0, 0.001, "90\u00b000'00\"", 0.001},
        BearingCase{"the same place", 0, 0, "-", 0}),
    [](const testing::TestParamInfo<BearingCase>& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(Measure, DegreesMinutesSeconds) {
  struct Case {
    double degrees;
    int d, m, s;
  };
  const Case cases[] = {{0, 0, 0, 0},          {12.5, 12, 30, 0},     {0.99999999, 1, 0, 0},
                        {359.99999, 0, 0, 0},  {359.9998, 359, 59, 59}, {90.0 + 0.6 / 3600, 90, 0, 1},
                        {45.0 + 59.4 / 3600, 45, 0, 59}};
  for (const Case& c : cases) {
    const Dms dms = ToDms(c.degrees);
    EXPECT_EQ(dms.degrees, c.d) << c.degrees;
    EXPECT_EQ(dms.minutes, c.m) << c.degrees;
    EXPECT_EQ(dms.seconds, c.s) << c.degrees;
  }
}

struct PolygonCase {
  const char* what;
  std::vector<std::pair<double, double>> corners;  // (dn, de) from the station
  double area, perimeter;
  bool clockwise, cross;
};

class Polygons : public testing::TestWithParam<PolygonCase> {};

TEST_P(Polygons, AreaAndPerimeter) {
  const PolygonCase& c = GetParam();
  std::vector<GroundPos> corners;
  for (const auto& [dn, de] : c.corners) corners.push_back(Offset(dn, de));
  const PolygonFigures f = MeasurePolygon(corners);
  // Far inside a millimetre (and a square millimetre) at 3 500 000 m.
  EXPECT_NEAR(f.area, c.area, 1e-6);
  EXPECT_NEAR(f.perimeter, c.perimeter, 1e-6);
  EXPECT_EQ(f.clockwise, c.clockwise);
  EXPECT_EQ(f.sidesCross, c.cross);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, Polygons,
    testing::Values(
        // 40 m north by 50 m east: 2000 m² = 3 亩, 180 m round.
        PolygonCase{"rectangle clockwise", {{0, 0}, {40, 0}, {40, 50}, {0, 50}}, 2000, 180, true, false},
        PolygonCase{"rectangle anticlockwise", {{0, 0}, {0, 50}, {40, 50}, {40, 0}}, 2000, 180, false, false},
        // Legs of 30 and 40 m: half of 1200, round 30 + 40 + 50.
        PolygonCase{"triangle", {{0, 0}, {30, 0}, {0, 40}}, 600, 120, true, false},
        // A small lot at 3 500 000 m: 0.123 by 0.456 m = 0.056088 m².
        PolygonCase{"millimetres", {{0.001, 0.002}, {0.124, 0.002}, {0.124, 0.458}, {0.001, 0.458}}, 0.056088,
                    1.158, true, false},
        // An L-shaped parcel: 60x20 plus 20x20 = 1600 m², 200 m round.
        PolygonCase{"L shape", {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 40}, {0, 40}}, 1600, 200, true, false},
        // A bow tie: two loops of 25 m² of opposite turn cancel; its sides cross.
        PolygonCase{"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, 20 + 2 * std::sqrt(200.0), false, true},
        // Two points: a line there and back.
        PolygonCase{"two corners", {{0, 0}, {3, 4}}, 0, 10, false, false}),
    [](const testing::TestParamInfo<PolygonCase>& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(Measure, SquareMetresToMu) {
  EXPECT_DOUBLE_EQ(2000 / kSquareMetresPerMu, 3.0);
  EXPECT_NEAR(10000 / kSquareMetresPerMu, 15.0, 1e-12);
}

TEST(Measure, FormatFixed) {
  EXPECT_EQ(FormatFixed(141.42135, 3), "141.421");
  EXPECT_EQ(FormatFixed(1, 3, true), "+1.000");
  EXPECT_EQ(FormatFixed(-1.5, 3, true), "-1.500");
  EXPECT_EQ(FormatFixed(-0.0004, 3, true), "0.000");
  EXPECT_EQ(FormatFixed(0, 3, true), "0.000");
  EXPECT_EQ(FormatFixed(3, 4), "3.0000");
}

}  // namespace
}  // namespace ostrel
