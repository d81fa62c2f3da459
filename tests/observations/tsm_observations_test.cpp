// Raw blocks as observations: blocks built field by field, in both byte
// orders (an INST block of a listed model switches to least significant
// byte first).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cogo/angles.h"
#include "observations/tsm_observations.h"
#include "rawdata/raw_block_builder.h"

namespace ostrel {
namespace {

using test::RawBlock;

constexpr double kDeg = cogo::kPi / 180.0;
constexpr std::uint32_t k90 = 324000;  // seconds

struct Stream {
  const char* model;
  ByteOrder order;
};

// Station S1 (group 1): i 1.5, N 1000, E 2000, Z 100; backsight B1 at
// N 1100 (BS) sighted with DIST (Hz 0, Z 90, S 100); P1 by DIST (Hz 90,
// Z 90, S 50, t 1.3, code K1); P2 by ANG. Station S2 (group 2): BKB B9 with
// azimuth 45 00 00 (162000") read at 0; P3 by DIST.
std::string Blocks(const Stream& s) {
  const ByteOrder o = s.order;
  std::string bytes = test::InstBlock(s.model);
  bytes += RawBlock(RawBlockKind::Stn, o).Name("S1").LengthA(1.5f).C(1, 1000, 0).C(2, 2000, 0).C(3, 100, 0).Group(1);
  bytes += RawBlock(RawBlockKind::Bs, o).Name("B1").C(1, 1100, 0).C(2, 2000, 0).C(3, 100, 0).Group(1);
  bytes += RawBlock(RawBlockKind::Dist, o).Name("B1").LengthA(1.5f).AngleB(0).AngleA(k90).LengthB(100.0f).Group(1);
  bytes += RawBlock(RawBlockKind::Dist, o).Name("P1").Code("K1").LengthA(1.3f).AngleB(k90).AngleA(k90).LengthB(50.0f).Group(1);
  bytes += RawBlock(RawBlockKind::Ang, o).Name("P2").AngleB(2 * k90).AngleA(k90).Group(1);
  bytes += RawBlock(RawBlockKind::Stn, o).Name("S2").C(1, 0, 0).C(2, 0, 0).C(3, 0, 0).Group(2);
  bytes += RawBlock(RawBlockKind::Bkb, o).Name("B9").AngleA(162000).AngleB(0).Group(2);
  bytes += RawBlock(RawBlockKind::Dist, o).Name("P3").AngleB(162000).AngleA(k90).LengthB(10.0f).Group(2);
  bytes += RawBlock(RawBlockKind::Crd, o).Name("C1").C(1, 5, 250).C(2, 6, 0).C(3, 7, 0).Group(9);
  return bytes;
}

class TsmByteOrders : public ::testing::TestWithParam<Stream> {};

TEST_P(TsmByteOrders, StationsBacksightsAndObservationsByGroup) {
  const FieldBookRead r = ReadTsmObservations(Blocks(GetParam()));
  ASSERT_FALSE(r.error) << r.error->reason;
  ASSERT_EQ(r.book.stations.size(), 2u);
  const cogo::StationSetup& s1 = r.book.stations[0];
  EXPECT_EQ(s1.name, "S1");
  EXPECT_EQ(s1.line, 2u);
  EXPECT_DOUBLE_EQ(s1.instrumentHeight, 1.5);
  EXPECT_DOUBLE_EQ(s1.position->n, 1000.0);
  EXPECT_DOUBLE_EQ(s1.position->e, 2000.0);
  ASSERT_EQ(s1.backsights.size(), 1u);
  EXPECT_DOUBLE_EQ(s1.backsights[0].position->n, 1100.0);
  EXPECT_FALSE(s1.backsights[0].circle.has_value());
  ASSERT_EQ(s1.pointings.size(), 3u);
  EXPECT_EQ(s1.pointings[1].target, "P1");
  EXPECT_EQ(s1.pointings[1].code, "K1");
  EXPECT_NEAR(s1.pointings[1].hz, 90 * kDeg, 1e-12);
  EXPECT_NEAR(*s1.pointings[1].zenith, 90 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(*s1.pointings[1].slope, 50.0);
  EXPECT_NEAR(s1.pointings[1].targetHeight, 1.3, 1e-6);
  EXPECT_FALSE(s1.pointings[2].slope.has_value());
  const cogo::StationSetup& s2 = r.book.stations[1];
  ASSERT_EQ(s2.backsights.size(), 1u);
  EXPECT_NEAR(*s2.backsights[0].azimuth, 45 * kDeg, 1e-12);
  EXPECT_NEAR(*s2.backsights[0].circle, 0.0, 1e-12);
  ASSERT_EQ(r.book.points.size(), 1u);
  EXPECT_DOUBLE_EQ(r.book.points[0].position.n, 5.25);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, TsmByteOrders,
                         ::testing::Values(Stream{"QLM417", ByteOrder::LsbFirst},
                                           Stream{"OTHER", ByteOrder::MsbFirst}));

std::string WithStation(const std::string& block) {
  return test::InstBlock("OTHER") +
         std::string(RawBlock(RawBlockKind::Stn).Name("S1").C(1, 0, 0).Group(1)) + block;
}

struct BadCase {
  const char* what;
  std::string bytes;
  std::size_t block;
  const char* says;
};

class TsmBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(TsmBadInput, RefusedNamingTheBlock) {
  const BadCase& c = GetParam();
  const FieldBookRead r = ReadTsmObservations(c.bytes);
  ASSERT_TRUE(r.error.has_value()) << c.what;
  EXPECT_EQ(r.error->line, c.block) << c.what;
  EXPECT_NE(r.error->reason.find(c.says), std::string::npos) << c.what << ": " << r.error->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TsmBadInput,
    ::testing::Values(
        BadCase{"zero distance", WithStation(RawBlock(RawBlockKind::Dist).Name("P").LengthB(0.0f).Group(1)), 3,
                "为零或负数"},
        BadCase{"negative distance", WithStation(RawBlock(RawBlockKind::Dist).Name("P").LengthB(-1.0f).Group(1)), 3,
                "为零或负数"},
        BadCase{"distance not a number",
                WithStation(RawBlock(RawBlockKind::Dist).Name("P").LengthB(std::numeric_limits<float>::quiet_NaN()).Group(1)),
                3, "不是有限数值"},
        BadCase{"Hz of a full circle", WithStation(RawBlock(RawBlockKind::Ang).Name("P").AngleB(1296000).Group(1)), 3,
                "超出"},
        BadCase{"zenith past a circle", WithStation(RawBlock(RawBlockKind::Ang).Name("P").AngleA(0xFFFFFFFFu).Group(1)), 3,
                "超出"},
        BadCase{"size not whole blocks", test::InstBlock("OTHER") + "xyz", 2, "42"},
        BadCase{"first block not INST", std::string(RawBlock(RawBlockKind::Stn)) + test::InstBlock("OTHER"), 1, "INST"},
        BadCase{"a GSI file of 42 bytes", std::string("110001+000000S1 84..10+01000000 88..10+00001500").substr(0, 42), 1, "INST"},
        BadCase{"no station at all", test::InstBlock("OTHER"), 1, "STN"}));

}  // namespace
}  // namespace ostrel
