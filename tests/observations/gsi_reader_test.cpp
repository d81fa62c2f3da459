// GSI-8 and GSI-16 field books written by hand from the word layout: two
// digits of word index, four of information (the last the unit digit), a
// sign, then 8 or 16 data characters.
#include <gtest/gtest.h>

#include <string>

#include "cogo/angles.h"
#include "observations/gsi_reader.h"

namespace ostrel {
namespace {

constexpr double kDeg = cogo::kPi / 180.0;

// Station S1: E 1000.000, N 2000.000, H 100.000 (millimetres, unit 0),
// instrument height 1.500.
const std::string kStation8 = "110001+000000S1 84..10+01000000 85..10+02000000 86..10+00100000 88..10+00001500\n";

TEST(GsiReader, Gsi8StationAndMeasurement) {
  // Hz 90 00 00.0 and V 90 (unit 4, DDDMMSSs), S 100.000 m, reflector 1.500.
  const FieldBookRead r = ReadGsi(kStation8 +
                                  "110002+000000P1 21.104+09000000 22.104+09000000 31..00+00100000 "
                                  "87..10+00001500 71....+0000TREE\n");
  ASSERT_FALSE(r.error) << r.error->reason;
  ASSERT_EQ(r.book.stations.size(), 1u);
  const cogo::StationSetup& s = r.book.stations[0];
  EXPECT_EQ(s.name, "S1");
  EXPECT_DOUBLE_EQ(s.position->e, 1000.0);
  EXPECT_DOUBLE_EQ(s.position->n, 2000.0);
  EXPECT_DOUBLE_EQ(s.position->z, 100.0);
  EXPECT_DOUBLE_EQ(s.instrumentHeight, 1.5);
  ASSERT_EQ(s.pointings.size(), 1u);
  const cogo::Pointing& p = s.pointings[0];
  EXPECT_EQ(p.target, "P1");
  EXPECT_EQ(p.code, "TREE");
  EXPECT_NEAR(p.hz, 90 * kDeg, 1e-12);
  EXPECT_NEAR(*p.zenith, 90 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(*p.slope, 100.0);
  EXPECT_DOUBLE_EQ(p.targetHeight, 1.5);
  EXPECT_EQ(p.line, 2u);
  EXPECT_TRUE(s.backsights.empty());
}

TEST(GsiReader, Gsi16BlocksAndCoordinateRecords) {
  const FieldBookRead r = ReadGsi(
      "*110001+00000000000000S1 84..10+0000000501000123 85..10+0000003402000456 "
      "86..10+0000000000012345 88..10+0000000000001600\n"
      "*110002+000000000000CP17 81..10+0000000501100000 82..10+0000003402000000 83..10+0000000000012000\n");
  ASSERT_FALSE(r.error) << r.error->reason;
  EXPECT_DOUBLE_EQ(r.book.stations[0].position->e, 501000.123);
  EXPECT_DOUBLE_EQ(r.book.stations[0].position->n, 3402000.456);
  ASSERT_EQ(r.book.points.size(), 1u);
  EXPECT_EQ(r.book.points[0].name, "CP17");
  EXPECT_DOUBLE_EQ(r.book.points[0].position.e, 501100.0);
  EXPECT_DOUBLE_EQ(r.book.points[0].position.n, 3402000.0);
  EXPECT_DOUBLE_EQ(r.book.points[0].position.z, 12.0);
}

// Every unit digit on the Hz word (angles) or the slope word (lengths).
struct UnitCase {
  const char* word;
  bool angle;
  double expected;  // radians or metres
  AngleUnit angleUnit;
  DistanceUnit distanceUnit;
};

class GsiUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(GsiUnits, ValueReadInItsUnit) {
  const UnitCase& c = GetParam();
  const std::string angle = c.angle ? c.word : "21.104+01000000";
  // The unit a file states is the last one read, so an angle case has no
  // zenith word in another unit.
  const std::string rest = c.angle ? " 31..00+00010000" : " 22.104+09000000 " + std::string(c.word);
  const FieldBookRead r = ReadGsi(kStation8 + "110002+000000P1 " + angle + rest + "\n");
  ASSERT_FALSE(r.error) << r.error->reason;
  const cogo::Pointing& p = r.book.stations[0].pointings[0];
  if (c.angle) {
    EXPECT_NEAR(p.hz, c.expected, 1e-12) << c.word;
    EXPECT_EQ(r.book.angleUnit, c.angleUnit);
  } else {
    EXPECT_NEAR(*p.slope, c.expected, 1e-9) << c.word;
    EXPECT_EQ(r.book.distanceUnit, c.distanceUnit);
  }
}

// 123.45670 gon = 123.4567 x pi / 200; 123.45670 degrees; 123 45 12.0;
// 1234.5670 mil = 1234.567 x pi / 3200. 12.345 ft = 3.762756 m;
// 12.3456 ft = 3.76293888 m.
INSTANTIATE_TEST_SUITE_P(
    EveryDigit, GsiUnits,
    ::testing::Values(
        UnitCase{"21.102+12345670", true, 123.4567 * cogo::kPi / 200, AngleUnit::Gon, DistanceUnit::Metre},
        UnitCase{"21.103+12345670", true, 123.4567 * kDeg, AngleUnit::Degrees, DistanceUnit::Metre},
        UnitCase{"21.104+12345120", true, (123 + 45 / 60.0 + 12 / 3600.0) * kDeg, AngleUnit::Dms,
                 DistanceUnit::Metre},
        UnitCase{"21.104+12345125", true, (123 + 45 / 60.0 + 12.5 / 3600.0) * kDeg, AngleUnit::Dms,
                 DistanceUnit::Metre},
        UnitCase{"21.105+12345670", true, 1234.567 * cogo::kPi / 3200, AngleUnit::Mil, DistanceUnit::Metre},
        UnitCase{"31..00+00012345", false, 12.345, AngleUnit::Dms, DistanceUnit::Metre},
        UnitCase{"31..01+00012345", false, 3.762756, AngleUnit::Dms, DistanceUnit::InternationalFoot},
        UnitCase{"31..06+00123456", false, 12.3456, AngleUnit::Dms, DistanceUnit::Metre},
        UnitCase{"31..07+00123456", false, 3.76293888, AngleUnit::Dms, DistanceUnit::InternationalFoot},
        UnitCase{"31..08+01234567", false, 12.34567, AngleUnit::Dms, DistanceUnit::Metre}));

TEST(GsiReader, ACodeBlockOpensASetUpThatTheNextBlockCompletes) {
  // 41 with 42 = "S7": the station's name; the next block gives its place.
  const FieldBookRead r = ReadGsi(
      "410001+00000001 42....+000000S7\n"
      "110002+000000S7 84..10+00000000 85..10+00000000 88..10+00001400\n"
      "110003+000000P1 21.104+00000000 22.104+09000000 31..00+00010000\n"
      "410004+00000001 42....+000000S8 84..10+00010000 85..10+00000000\n"
      "110005+000000P2 21.104+00000000 22.104+09000000 31..00+00010000\n");
  ASSERT_FALSE(r.error) << r.error->reason;
  ASSERT_EQ(r.book.stations.size(), 2u);
  EXPECT_EQ(r.book.stations[0].name, "S7");
  EXPECT_DOUBLE_EQ(r.book.stations[0].instrumentHeight, 1.4);
  EXPECT_EQ(r.book.stations[0].pointings.size(), 1u);
  EXPECT_EQ(r.book.stations[1].name, "S8");
  EXPECT_DOUBLE_EQ(r.book.stations[1].position->e, 10.0);
  EXPECT_EQ(r.book.stations[1].pointings[0].target, "P2");
}

struct BadCase {
  const char* what;
  std::string text;
  std::size_t line;
  const char* says;  // part of the reason
};

class GsiBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(GsiBadInput, RefusedNamingTheLine) {
  const BadCase& c = GetParam();
  const FieldBookRead r = ReadGsi(c.text);
  ASSERT_TRUE(r.error.has_value()) << c.what;
  EXPECT_EQ(r.error->line, c.line) << c.what;
  EXPECT_NE(r.error->reason.find(c.says), std::string::npos) << c.what << ": " << r.error->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GsiBadInput,
    ::testing::Values(
        BadCase{"truncated word", kStation8 + "110002+000000P1 21.104+0900000\n", 2, "字长 14"},
        BadCase{"GSI-8 word in a GSI-16 block", "*110001+00000000000000S1 88..10+00001500\n", 1, "字长 15"},
        BadCase{"unknown unit digit", kStation8 + "110002+000000P1 21.109+09000000\n", 2, "'9'"},
        BadCase{"angle unit on a distance", kStation8 + "110002+000000P1 21.104+09000000 31..02+00010000\n", 2,
                "不是长度单位"},
        BadCase{"zero distance", kStation8 + "110002+000000P1 21.104+09000000 31..00+00000000\n", 2, "为零或负数"},
        BadCase{"negative distance", kStation8 + "110002+000000P1 21.104+09000000 31..00-00001000\n", 2,
                "为零或负数"},
        BadCase{"a full circle", kStation8 + "110002+000000P1 21.104+36000000\n", 2, "超出"},
        BadCase{"400 gon", kStation8 + "110002+000000P1 21.102+40000000\n", 2, "超出"},
        BadCase{"letters in an angle", kStation8 + "110002+000000P1 21.104+09A00000\n", 2, "不是数值"},
        BadCase{"station without coordinates", "110001+000000S1 88..10+00001500\n", 1, "没有坐标"},
        BadCase{"measurement before any station", "110002+000000P1 21.104+09000000\n", 1, "没有设站"},
        BadCase{"an SDR33 file", "00NMSDR33 V04-04.02    01-Jan-26 00:00 111111\n", 1, "字长 9"},
        BadCase{"a comma point file", "P1,,1000.000,2000.000,10.000\n", 1, "字长"},
        BadCase{"nothing but blanks", "\n  \n", 1, "没有 GSI 数据块"}));

}  // namespace
}  // namespace ostrel
