// RW5 field books written by hand from the record descriptions.
#include <gtest/gtest.h>

#include <string>

#include "cogo/angles.h"
#include "observations/rw5_reader.h"

namespace ostrel {
namespace {

constexpr double kDeg = cogo::kPi / 180.0;

TEST(Rw5Reader, OccupyBacksightHeightsShotsAndStoredPoints) {
  const FieldBookRead r = ReadRw5(
      "JB,NMROAD,DT12-18-2026,TM08:00:00\n"
      "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\n"
      "SP,PNB1,N 1100.000,E 2000.000,EL101.000,--CONTROL, EAST SIDE\n"
      "OC,OPS1,N 1000.000,E 2000.000,EL100.000,--STN\n"
      "LS,HI1.550,HR1.300\n"
      "BK,OPS1,BPB1,BS0.0000,BC0.0000\n"
      "-- a comment line\n"
      "SS,OPS1,FPP1,AR90.3030,ZE89.5959,SD25.550,--TREE\n"
      "FD,OPS1,FPP2,AR10.0000,ZE90.0000,SD5.000\n"
      "FR,OPS1,FPP2,AR190.0000,ZE270.0000,SD5.000\n");
  ASSERT_FALSE(r.error) << r.error->reason;
  ASSERT_EQ(r.book.points.size(), 1u);
  EXPECT_EQ(r.book.points[0].code, "CONTROL, EAST SIDE");
  ASSERT_EQ(r.book.stations.size(), 1u);
  const cogo::StationSetup& s = r.book.stations[0];
  EXPECT_DOUBLE_EQ(s.instrumentHeight, 1.55);
  ASSERT_EQ(s.backsights.size(), 1u);
  EXPECT_EQ(s.backsights[0].name, "B1");
  ASSERT_EQ(s.pointings.size(), 3u);
  // 90.3030 is 90 30' 30"; 89.5959 is 89 59' 59".
  EXPECT_NEAR(s.pointings[0].hz, (90 + 30 / 60.0 + 30 / 3600.0) * kDeg, 1e-12);
  EXPECT_NEAR(*s.pointings[0].zenith, (89 + 59 / 60.0 + 59 / 3600.0) * kDeg, 1e-12);
  EXPECT_EQ(s.pointings[0].code, "TREE");
  EXPECT_DOUBLE_EQ(s.pointings[0].targetHeight, 1.3);
  EXPECT_EQ(s.pointings[1].face, cogo::Face::One);
  EXPECT_EQ(s.pointings[2].face, cogo::Face::Two);
  EXPECT_EQ(s.pointings[2].line, 10u);
}

// The same sight in every unit the MO record can state: SD 100 in US survey
// feet is 100 x 1200 / 3937 = 30.4800610 m, in international feet 30.48 m;
// AR 100 gon is 90 degrees as is 90.0000 in DDD.MMSS. AD1 counts the
// backsight azimuth from south: 270 from south is 90 from north.
struct UnitCase {
  const char* mode;
  const char* shot;
  double slope;
  double backsightAzimuth;
  DistanceUnit distanceUnit;
  AngleUnit angleUnit;
};

class Rw5Units : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Rw5Units, ValuesReadInTheModesUnits) {
  const UnitCase& c = GetParam();
  const FieldBookRead r = ReadRw5(std::string(c.mode) + "\nOC,OPS1,N 0,E 0,EL0\n" +
                                  (c.angleUnit == AngleUnit::Gon ? "BK,OPS1,BPB1,BS100.0000,BC0\n"
                                   : c.backsightAzimuth > 1.0   ? "BK,OPS1,BPB1,BS270.0000,BC0\n"
                                                                : "BK,OPS1,BPB1,BS90.0000,BC0\n") +
                                  c.shot + "\n");
  ASSERT_FALSE(r.error) << r.error->reason;
  const cogo::StationSetup& s = r.book.stations[0];
  EXPECT_NEAR(*s.pointings[0].slope, c.slope, 1e-7);
  EXPECT_NEAR(s.pointings[0].hz, 90 * kDeg, 1e-12);
  EXPECT_NEAR(*s.backsights[0].azimuth, 90 * kDeg, 1e-12);
  EXPECT_EQ(r.book.distanceUnit, c.distanceUnit);
  EXPECT_EQ(r.book.angleUnit, c.angleUnit);
}

INSTANTIATE_TEST_SUITE_P(
    EveryUnit, Rw5Units,
    ::testing::Values(
        UnitCase{"MO,AD0,UN1,AU0", "SS,OPS1,FPP,AR90.0000,ZE90.0000,SD30.48", 30.48, 0, DistanceUnit::Metre, AngleUnit::Dms},
        UnitCase{"MO,AD0,UN0,AU0", "SS,OPS1,FPP,AR90.0000,ZE90.0000,SD100", 30.4800610, 0, DistanceUnit::UsSurveyFoot,
                 AngleUnit::Dms},
        UnitCase{"MO,AD0,UN2,AU0", "SS,OPS1,FPP,AR90.0000,ZE90.0000,SD100", 30.48, 0, DistanceUnit::InternationalFoot,
                 AngleUnit::Dms},
        UnitCase{"MO,AD0,UN1,AU1", "SS,OPS1,FPP,AR100.0000,ZE100.0000,SD30.48", 30.48, 0, DistanceUnit::Metre,
                 AngleUnit::Gon},
        UnitCase{"MO,AD1,UN1,AU0", "SS,OPS1,FPP,AR90.0000,ZE90.0000,SD30.48", 30.48, 2, DistanceUnit::Metre,
                 AngleUnit::Dms}));

struct BadCase {
  const char* what;
  std::string text;
  std::size_t line;
  const char* says;
};

class Rw5BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(Rw5BadInput, RefusedNamingTheLine) {
  const BadCase& c = GetParam();
  const FieldBookRead r = ReadRw5(c.text);
  ASSERT_TRUE(r.error.has_value()) << c.what;
  EXPECT_EQ(r.error->line, c.line) << c.what;
  EXPECT_NE(r.error->reason.find(c.says), std::string::npos) << c.what << ": " << r.error->reason;
}

const std::string kOccupy = "MO,AD0,UN1,AU0\nOC,OPS1,N 0,E 0,EL0\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Rw5BadInput,
    ::testing::Values(
        BadCase{"unknown distance unit", "MO,AD0,UN7,AU0\n", 1, "UN7"},
        BadCase{"unknown angle unit", "MO,AD0,UN1,AU4\n", 1, "AU4"},
        BadCase{"shot without Hz", kOccupy + "SS,OPS1,FPP1,ZE90.0000,SD10\n", 3, "AR"},
        BadCase{"zero distance", kOccupy + "SS,OPS1,FPP1,AR0,ZE90,SD0\n", 3, "为零或负数"},
        BadCase{"negative distance", kOccupy + "SS,OPS1,FPP1,AR0,ZE90,HD-3\n", 3, "为零或负数"},
        BadCase{"zenith out of range", kOccupy + "SS,OPS1,FPP1,AR0,ZE400,SD10\n", 3, "超出"},
        BadCase{"a cut number", kOccupy + "SS,OPS1,FPP1,AR0,ZE90,SD1O.5\n", 3, "不是数值"},
        BadCase{"station without coordinates", "MO,AD0,UN1,AU0\nOC,OPS4\nSS,OPS4,FPP1,AR0,ZE90,SD10\n", 2, "没有坐标"},
        BadCase{"backsight without coordinates or azimuth", kOccupy + "BK,OPS1,BPB7,BC0\n", 3, "B7"},
        BadCase{"a GSI file", "110001+000000S1 84..10+01000000\n", 1, "不是 RW5"}));

}  // namespace
}  // namespace ostrel
