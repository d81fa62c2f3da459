// Hand-worked cases of the computation. Each case writes its working out;
// the expected numbers come from that working, not from the code.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "cogo/angles.h"
#include "cogo/polar_computation.h"

namespace ostrel::cogo {
namespace {

constexpr double kDeg = kPi / 180.0;
constexpr double kSec = kPi / 648000.0;

double Dms(int d, int m, double s) { return (d + m / 60.0 + s / 3600.0) * kDeg; }

ComputeOptions NoRefraction() {
  ComputeOptions o;
  o.refraction.reset();
  return o;
}

Pointing Shot(const char* target, double hz, double zenith, double slope, double t = 0.0,
              std::size_t line = 0) {
  Pointing p;
  p.target = target;
  p.hz = hz;
  p.zenith = zenith;
  p.slope = slope;
  p.targetHeight = t;
  p.line = line;
  return p;
}

StationSetup Station(double n, double e, double z, double ih) {
  StationSetup s;
  s.name = "S1";
  s.position = Position{n, e, z, true};
  s.instrumentHeight = ih;
  s.line = 1;
  return s;
}

Computation ComputeOne(const StationSetup& s, const ComputeOptions& o = NoRefraction()) {
  const ComputeOutcome out = Compute({s}, o);
  EXPECT_FALSE(out.error.has_value());
  return out.computation;
}

// Station N 1000, E 2000, H 100, i = 1.5; target height 1.5; the circle
// oriented (no backsight); Z = 90 degrees, S = 100, so D = 100 and
// H = 100 + 1.5 + 0 - 1.5 = 100 in every direction.
struct DirectionCase {
  const char* what;
  double hz;
  double n, e;
};

class Directions : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(Directions, PolarPointLiesWhereTheWorkingPutsIt) {
  const DirectionCase& c = GetParam();
  StationSetup s = Station(1000, 2000, 100, 1.5);
  s.pointings.push_back(Shot("P", c.hz, 90 * kDeg, 100.0, 1.5));
  const Computation r = ComputeOne(s);
  ASSERT_EQ(r.points.size(), 1u);
  EXPECT_NEAR(r.points[0].position.n, c.n, 1e-6) << c.what;
  EXPECT_NEAR(r.points[0].position.e, c.e, 1e-6) << c.what;
  EXPECT_NEAR(r.points[0].position.z, 100.0, 1e-9) << c.what;
  EXPECT_TRUE(r.stations[0].assumedOriented);
}

// 100 cos 30 = 86.6025404, 100 sin 30 = 50.
INSTANTIATE_TEST_SUITE_P(
    DueAndQuadrants, Directions,
    ::testing::Values(DirectionCase{"due north", 0.0, 1100, 2000},
                      DirectionCase{"due east", 90 * kDeg, 1000, 2100},
                      DirectionCase{"due south", 180 * kDeg, 900, 2000},
                      DirectionCase{"due west", 270 * kDeg, 1000, 1900},
                      DirectionCase{"first quadrant, 30", 30 * kDeg, 1086.6025404, 2050},
                      DirectionCase{"second quadrant, 120", 120 * kDeg, 950, 2086.6025404},
                      DirectionCase{"third quadrant, 210", 210 * kDeg, 913.3974596, 1950},
                      DirectionCase{"fourth quadrant, 300", 300 * kDeg, 1050, 1913.3974596}));

TEST(PolarComputation, ThreeFourFiveTriangleThroughAnOrientation) {
  // Station at 0/0, H 0, i = 1.5. Backsight B due east (N 0, E 100: azimuth
  // 90) read at 0: the orientation is 90. Target: Hz 0, so azimuth 90;
  // S = 5 with tan Z = 4/3, so D = 5 sin Z = 4, S cos Z = 3; t = 2.
  // N = 0 + 4 cos 90 = 0, E = 0 + 4 sin 90 = 4, H = 0 + 1.5 + 3 - 2 = 2.5.
  StationSetup s = Station(0, 0, 0, 1.5);
  Backsight b;
  b.name = "B";
  b.position = Position{0, 100, 0, true};
  b.circle = 0.0;
  s.backsights.push_back(b);
  s.pointings.push_back(Shot("P", 0.0, std::atan2(4.0, 3.0), 5.0, 2.0));
  const Computation r = ComputeOne(s);
  ASSERT_EQ(r.stations[0].points.size(), 1u);
  const ComputedPoint& p = r.stations[0].points[0];
  EXPECT_NEAR(r.stations[0].orientation, 90 * kDeg, 1e-12);
  EXPECT_NEAR(p.d, 4.0, 1e-12);
  EXPECT_NEAR(*p.dh, 3.0, 1e-12);
  EXPECT_NEAR(p.position.n, 0.0, 1e-12);
  EXPECT_NEAR(p.position.e, 4.0, 1e-12);
  EXPECT_NEAR(p.position.z, 2.5, 1e-12);
  EXPECT_FALSE(r.stations[0].assumedOriented);
}

StationSetup TwoBacksights() {
  // Station 0/0. B1 at N 100, E 0: azimuth 0, 100 m, read at 0 00 00,
  // orientation 0. B2 at N 0, E 200: azimuth 90, 200 m, read at 90 00 30,
  // orientation -30". Weighted by distance: (100 x 0 + 200 x -30) / 300
  // = -20". Residuals: B1 0 - (-20) = +20", B2 -30 - (-20) = -10".
  // At the targets: 20" x 100 m = 20 / 206264.806 x 100 000 mm = 9.696 mm;
  // -10" x 200 m = -9.696 mm.
  StationSetup s = Station(0, 0, 0, 0);
  Backsight b1;
  b1.name = "B1";
  b1.position = Position{100, 0, 0, true};
  b1.circle = 0.0;
  Backsight b2;
  b2.name = "B2";
  b2.position = Position{0, 200, 0, true};
  b2.circle = Dms(90, 0, 30);
  s.backsights = {b1, b2};
  return s;
}

TEST(Orientation, TwoBacksightsGiveTheDistanceWeightedMeanAndTheirResiduals) {
  const Computation r = ComputeOne(TwoBacksights());
  const StationResult& st = r.stations[0];
  EXPECT_NEAR(AngleDifference(st.orientation) / kSec, -20.0, 1e-6);
  ASSERT_EQ(st.backsights.size(), 2u);
  EXPECT_NEAR(st.backsights[0].residualSeconds, 20.0, 1e-6);
  EXPECT_NEAR(st.backsights[1].residualSeconds, -10.0, 1e-6);
  EXPECT_NEAR(*st.backsights[0].residualMillimetres, 9.696, 1e-3);
  EXPECT_NEAR(*st.backsights[1].residualMillimetres, -9.696, 1e-3);
  EXPECT_FALSE(st.backsights[0].residualFlagged);
  EXPECT_EQ(r.flagCount, 0u);
}

TEST(Orientation, AResidualPastTheToleranceIsFlagged) {
  ComputeOptions o = NoRefraction();
  o.tolerances.orientationSeconds = 15.0;  // B1's +20" is past it, B2's -10" is not
  const Computation r = ComputeOne(TwoBacksights(), o);
  EXPECT_TRUE(r.stations[0].backsights[0].residualFlagged);
  EXPECT_FALSE(r.stations[0].backsights[1].residualFlagged);
  EXPECT_EQ(r.flagCount, 1u);
}

TEST(Orientation, MeasuredBacksightDistanceIsCheckedAgainstTheCoordinates) {
  // B at N 100: 100.000 from the coordinates. Measured Z 90, S 100.015
  // (within 0.020) and S 100.030 (past it).
  for (const double slope : {100.015, 100.030}) {
    StationSetup s = Station(0, 0, 0, 0);
    Backsight b;
    b.name = "B";
    b.position = Position{100, 0, 0, true};
    s.backsights.push_back(b);
    s.pointings.push_back(Shot("B", 0.0, 90 * kDeg, slope));
    const Computation r = ComputeOne(s);
    const BacksightCheck& c = r.stations[0].backsights[0];
    EXPECT_NEAR(*c.measured - *c.distance, slope - 100.0, 1e-9);
    EXPECT_EQ(c.distanceFlagged, slope > 100.02) << slope;
    // The pointing at the backsight is its reading, not a new point.
    EXPECT_TRUE(r.points.empty());
  }
}

TEST(Orientation, ABacksightWithoutReadingNamesItsLine) {
  StationSetup s = Station(0, 0, 0, 0);
  Backsight b;
  b.name = "B";
  b.position = Position{100, 0, 0, true};
  b.line = 7;
  s.backsights.push_back(b);
  const ComputeOutcome out = Compute({s}, NoRefraction());
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->line, 7u);
}

TEST(Compute, AStationWithoutCoordinatesNamesItsLine) {
  StationSetup s;
  s.name = "S9";
  s.line = 12;
  const ComputeOutcome out = Compute({s}, ComputeOptions{});
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->line, 12u);
}

TEST(CurvatureAndRefraction, OneKilometreSight) {
  // Z 90, S 1000: D = 1000, S cos Z = 0. With k = 0.13, R = 6 371 000:
  // (1 - 0.13) x 1000^2 / (2 x 6 371 000) = 870 000 / 12 742 000
  // = 0.0682781 m. H = 100 + 1.5 + 0.0683 - 1.5 = 100.0683; without, 100.
  struct Case {
    std::optional<double> k;
    double z;
  };
  for (const Case& c : {Case{0.13, 100.0682781}, Case{std::nullopt, 100.0}, Case{0.0, 100.0784806}}) {
    // k = 0 (curvature alone): 1 000 000 / 12 742 000 = 0.0784806.
    StationSetup s = Station(0, 0, 100, 1.5);
    s.pointings.push_back(Shot("P", 0.0, 90 * kDeg, 1000.0, 1.5));
    ComputeOptions o;
    o.refraction = c.k;
    const Computation r = ComputeOne(s, o);
    EXPECT_NEAR(r.points[0].position.z, c.z, 1e-7);
    EXPECT_NEAR(r.points[0].position.n, 1000.0, 1e-9);
  }
}

TEST(TwoFaces, CollimationAndIndexErrorAreHalfTheFaceDifferences) {
  // F1: Hz 45 00 20, Z 89 59 50. F2: Hz 225 00 00, Z 270 00 30.
  // c = (Hz1 - (Hz2 - 180)) / 2 = (45 00 20 - 45 00 00) / 2 = +10";
  // mean Hz = 45 00 10. i = (Z1 + Z2 - 360) / 2 = (360 00 20 - 360) / 2
  // = +10"; mean Z = Z1 - i = 89 59 40.
  StationSetup s = Station(0, 0, 0, 0);
  s.pointings.push_back(Shot("P", Dms(45, 0, 20), Dms(89, 59, 50), 100.0));
  s.pointings.push_back(Shot("P", Dms(225, 0, 0), Dms(270, 0, 30), 100.0));
  ComputeOptions o = NoRefraction();
  Computation r = ComputeOne(s, o);
  ASSERT_EQ(r.stations[0].points.size(), 1u);
  const ComputedPoint& p = r.stations[0].points[0];
  ASSERT_TRUE(p.faces.has_value());
  EXPECT_NEAR(p.faces->collimationSeconds, 10.0, 1e-6);
  EXPECT_NEAR(*p.faces->indexSeconds, 10.0, 1e-6);
  EXPECT_NEAR(p.hz, Dms(45, 0, 10), 1e-10);
  EXPECT_NEAR(*p.zenith, Dms(89, 59, 40), 1e-10);
  EXPECT_FALSE(p.faces->collimationFlagged);
  EXPECT_EQ(r.flagCount, 0u);

  o.tolerances.collimationSeconds = 5.0;
  o.tolerances.indexSeconds = 5.0;
  r = ComputeOne(s, o);
  EXPECT_TRUE(r.stations[0].points[0].faces->collimationFlagged);
  EXPECT_TRUE(r.stations[0].points[0].faces->indexFlagged);
  EXPECT_EQ(r.flagCount, 2u);
}

TEST(TwoFaces, ALoneFaceTwoPointingIsTurnedToFaceOne) {
  // Hz 270, Z 270 (face two): face one is Hz 90, Z 90. S 10: E 10.
  StationSetup s = Station(0, 0, 0, 0);
  s.pointings.push_back(Shot("P", 270 * kDeg, 270 * kDeg, 10.0));
  const Computation r = ComputeOne(s);
  EXPECT_NEAR(r.points[0].position.e, 10.0, 1e-9);
  EXPECT_NEAR(r.points[0].position.n, 0.0, 1e-9);
  EXPECT_NEAR(r.points[0].position.z, 0.0, 1e-9);
}

TEST(RepeatedTargets, MeanedWithinTheToleranceAndFlaggedPastIt) {
  // Due north at Z 90: the two results lie 100.000 and 100 + d along N.
  // d = 0.010: spread 0.005 about the mean, meaned to 100.005.
  // d = 0.050: spread 0.025, past 0.020: flagged, the first kept.
  struct Case {
    double d;
    bool flagged;
    double n;
  };
  for (const Case& c : {Case{0.010, false, 100.005}, Case{0.050, true, 100.0}}) {
    StationSetup s = Station(0, 0, 0, 0);
    s.pointings.push_back(Shot("P", 0.0, 90 * kDeg, 100.0));
    s.pointings.push_back(Shot("P", 0.0, 90 * kDeg, 100.0 + c.d));
    const Computation r = ComputeOne(s);
    ASSERT_EQ(r.repeats.size(), 1u);
    EXPECT_EQ(r.repeats[0].count, 2u);
    EXPECT_NEAR(r.repeats[0].spreadMetres, c.d / 2, 1e-9);
    EXPECT_EQ(r.repeats[0].flagged, c.flagged);
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_NEAR(r.points[0].position.n, c.n, 1e-9);
  }
}

TEST(PolarComputation, HorizontalDistanceAndHeightDifferenceStandForSlopeAndZenith) {
  // D 50 due east, dH -2, i 1.6, t 1.2: H = 10 + 1.6 - 2 - 1.2 = 8.4.
  StationSetup s = Station(0, 0, 10, 1.6);
  Pointing p;
  p.target = "P";
  p.hz = 90 * kDeg;
  p.horizontal = 50.0;
  p.heightDiff = -2.0;
  p.targetHeight = 1.2;
  s.pointings.push_back(p);
  const Computation r = ComputeOne(s);
  EXPECT_NEAR(r.points[0].position.e, 50.0, 1e-9);
  EXPECT_NEAR(r.points[0].position.z, 8.4, 1e-9);
}

TEST(PolarComputation, APointingWithoutDistanceIsADirectionOnly) {
  StationSetup s = Station(0, 0, 0, 0);
  Pointing p;
  p.target = "Tower";
  p.hz = 10 * kDeg;
  p.zenith = 80 * kDeg;
  s.pointings.push_back(p);
  const Computation r = ComputeOne(s);
  EXPECT_TRUE(r.points.empty());
  ASSERT_EQ(r.stations[0].directions.size(), 1u);
  EXPECT_NEAR(r.stations[0].directions[0].azimuth, 10 * kDeg, 1e-12);
}

}  // namespace
}  // namespace ostrel::cogo
