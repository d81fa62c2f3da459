// The plan view's geometry: which rows are points, ground to screen and
// back (north up, one scale), fit all, zoom about a point, picking a point,
// places to the millimetre, map scales and the scale bar (labels: plan_labels_test).
#include <gtest/gtest.h>

#include <cmath>

#include "document/plan_geometry.h"
#include "document/plan_labels.h"

namespace ostrel {
namespace {

TEST(PlanGeometry, ParseCoordinate) {
  struct Case {
    const char* cell;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", 12.0},       {"-3.5", -3.5},    {"  7.25 ", 7.25}, {"+5", 5.0},
      {"1e3", 1000.0},    {".5", 0.5},       {"", std::nullopt}, {"   ", std::nullopt},
      {"-", std::nullopt}, {"1.2.3", std::nullopt}, {"12a", std::nullopt}, {"abc", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"1 2", std::nullopt},
      // Past what survey coordinates reach: no coordinate, but told apart.
      {"1e308", std::nullopt}, {"-1e308", std::nullopt}, {"1e400", std::nullopt}, {"100000001", std::nullopt},
      {"99999999.999", 99999999.999}, {"1e-400", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCoordinate(c.cell), c.value) << '"' << c.cell << '"';
  for (const char* cell : {"1e308", "-1e308", "1e400", "100000001"}) EXPECT_TRUE(IsOutsideSurvey(cell)) << cell;
  for (const char* cell : {"12", "", "abc", "inf", "nan"}) EXPECT_FALSE(IsOutsideSurvey(cell)) << cell;
}

TEST(PlanGeometry, CollectsPointsAndCountsTheRowsLeftOut) {
  PointTable table;
  auto row = [&](int r, const char* name, const char* n, const char* e, const char* code = "") {
    table.SetCell(kColName, r, name);
    table.SetCell(kColN, r, n);
    table.SetCell(kColE, r, e);
    table.SetCell(kColCode, r, code);
  };
  row(1, "A", "100", "200");
  row(2, "B", "", "200");      // N empty: left out
  row(3, "C", "1x", "5");      // N not a number: left out
  // row 4 empty: neither
  row(5, "", "", "", "TREE");  // only a code: left out
  row(6, "", "3", "4");        // no name, still a point
  row(3000, "Z", "-1", "-2");  // the last row of the start table
  row(7, "FAR", "1e308", "5");  // past any survey: left out
  row(8, "FAR2", "5", "-1e308");
  const PlanPoints got = CollectPlanPoints(table);
  ASSERT_EQ(got.points.size(), 3u);
  EXPECT_EQ(got.points[0].row, 1);
  EXPECT_DOUBLE_EQ(got.points[0].at.n, 100);
  EXPECT_DOUBLE_EQ(got.points[0].at.e, 200);
  EXPECT_EQ(got.points[1].row, 6);
  EXPECT_EQ(got.points[2].row, 3000);
  EXPECT_EQ(got.leftOut, 5);
}

TEST(PlanGeometry, NorthUpEastRightOneScale) {
  const PlanView view(800, 600, {5000, 2000}, 2.0);
  struct Case {
    GroundPos ground;
    ScreenPos screen;
  };
  const Case cases[] = {
      {{5000, 2000}, {400, 300}},   // the centre
      {{5010, 2000}, {400, 280}},   // 10 m north: 20 px up
      {{4990, 2000}, {400, 320}},   // south: down
      {{5000, 2010}, {420, 300}},   // 10 m east: 20 px right
      {{5000, 1990}, {380, 300}},   // west: left
      {{5100, 2100}, {600, 100}},   // same scale on both axes
  };
  for (const Case& c : cases) {
    const ScreenPos s = view.ToScreen(c.ground);
    EXPECT_DOUBLE_EQ(s.x, c.screen.x);
    EXPECT_DOUBLE_EQ(s.y, c.screen.y);
    const GroundPos back = view.ToGround(s);
    EXPECT_NEAR(back.n, c.ground.n, 1e-9);
    EXPECT_NEAR(back.e, c.ground.e, 1e-9);
  }
}

TEST(PlanGeometry, RoundTripWithLargeSurveyCoordinates) {
  // Grid coordinates are millions of metres; millimetres must survive.
  const PlanView view(1280, 1024, {3456789.123, 512345.678}, 0.37);
  const GroundPos p{3456801.001, 512300.002};
  const GroundPos back = view.ToGround(view.ToScreen(p));
  EXPECT_NEAR(back.n, p.n, 1e-6);
  EXPECT_NEAR(back.e, p.e, 1e-6);
}

TEST(PlanGeometry, FitAllShowsEveryPointInsideTheMargin) {
  const std::vector<PlanPoint> points{{{1000, 500}, 1}, {{1400, 500}, 2}, {{1000, 600}, 3}};
  const PlanView view = FitAll(points, 800, 600, 20);
  // 400 m of north across 560 px, 100 m of east across 760 px: north decides.
  EXPECT_DOUBLE_EQ(view.Scale(), 560.0 / 400.0);
  EXPECT_DOUBLE_EQ(view.Centre().n, 1200);
  EXPECT_DOUBLE_EQ(view.Centre().e, 550);
  for (const PlanPoint& p : points) EXPECT_TRUE(view.Shows(view.ToScreen(p.at), 20 - 1e-9));
  EXPECT_DOUBLE_EQ(view.ToScreen({1400, 550}).y, 20);
  EXPECT_DOUBLE_EQ(view.ToScreen({1000, 550}).y, 580);
}

TEST(PlanGeometry, FitAllOfOnePlaceAndOfNothing) {
  const PlanView one = FitAll({{{10, 20}, 1}, {{10, 20}, 2}}, 400, 300, 0);
  EXPECT_DOUBLE_EQ(one.Scale(), 300.0 / 10.0);
  EXPECT_DOUBLE_EQ(one.ToScreen({10, 20}).x, 200);
  // A line of points along one axis still fits by that axis.
  const PlanView line = FitAll({{{0, 0}, 1}, {{0, 100}, 2}}, 400, 300, 0);
  EXPECT_DOUBLE_EQ(line.Scale(), 4.0);
  const PlanView none = FitAll({}, 400, 300, 10);
  EXPECT_DOUBLE_EQ(none.Centre().n, 0);
  EXPECT_DOUBLE_EQ(none.Centre().e, 0);
  EXPECT_GT(none.Scale(), 0);
}

TEST(PlanGeometry, ZoomKeepsTheGroundUnderTheAnchor) {
  PlanView view(800, 600, {100, 100}, 1.0);
  const ScreenPos anchor{650, 120};
  const GroundPos under = view.ToGround(anchor);
  view.ZoomAbout(anchor, 2.5);
  EXPECT_DOUBLE_EQ(view.Scale(), 2.5);
  const ScreenPos after = view.ToScreen(under);
  EXPECT_NEAR(after.x, anchor.x, 1e-9);
  EXPECT_NEAR(after.y, anchor.y, 1e-9);
  view.ZoomAbout(anchor, 1 / 2.5);
  EXPECT_NEAR(view.Centre().n, 100, 1e-9);
  EXPECT_NEAR(view.Centre().e, 100, 1e-9);
  // The scale stays within its bounds however far one zooms.
  for (int i = 0; i < 200; ++i) view.ZoomAbout(anchor, 10);
  EXPECT_DOUBLE_EQ(view.Scale(), PlanView::kMaxScale);
  for (int i = 0; i < 400; ++i) view.ZoomAbout(anchor, 0.1);
  EXPECT_DOUBLE_EQ(view.Scale(), PlanView::kMinScale);
}

TEST(PlanGeometry, PanMovesThePictureWithTheMouse) {
  PlanView view(800, 600, {100, 100}, 2.0);
  const GroundPos p{110, 90};
  const ScreenPos before = view.ToScreen(p);
  view.PanBy(30, -40);
  const ScreenPos after = view.ToScreen(p);
  EXPECT_DOUBLE_EQ(after.x, before.x + 30);
  EXPECT_DOUBLE_EQ(after.y, before.y - 40);
}

TEST(PlanGeometry, NearestPointWithinTheRadius) {
  const PlanView view(100, 100, {0, 0}, 1.0);
  // Screen positions: (50,50), (60,50), (60,50) again, (50,10).
  const std::vector<PlanPoint> points{
      {{0, 0}, 1}, {{0, 10}, 2}, {{0, 10}, 3}, {{40, 0}, 4}};
  EXPECT_EQ(NearestPoint(view, points, {51, 51}, 5), 0);
  EXPECT_EQ(NearestPoint(view, points, {58, 50}, 5), 1);  // first of the two in one place
  EXPECT_EQ(NearestPoint(view, points, {50, 14}, 5), 3);
  EXPECT_EQ(NearestPoint(view, points, {80, 80}, 5), -1);
  EXPECT_EQ(NearestPoint(view, {}, {50, 50}, 5), -1);
}

TEST(PlanGeometry, FitAllKeepsTheExtentClearOfReservedCorners) {
  // A job as wide as the view: without the boxes its north-east and
  // south-west corners would sit under the north arrow and the scale bar.
  const std::vector<PlanPoint> points{{{0, 0}, 1}, {{60, 80}, 2}, {{30, 40}, 3}};
  const double w = 800, h = 600, margin = 20;
  const PlanView plain = FitAll(points, w, h, margin);
  const std::vector<LabelBox> reserved{{w - 40, 8, 40, 60}, {8, h - 38, 184, 38}};
  const PlanView fitted = FitAll(points, w, h, margin, reserved);
  EXPECT_LT(fitted.Scale(), plain.Scale());
  EXPECT_DOUBLE_EQ(fitted.Centre().n, plain.Centre().n);
  EXPECT_DOUBLE_EQ(fitted.Centre().e, plain.Centre().e);
  // The extent with its margin stays clear of each box on at least one
  // side, and the fit is as large as that allows: one box is just met.
  const ScreenPos sw = fitted.ToScreen({0, 0});
  const ScreenPos ne = fitted.ToScreen({60, 80});
  const LabelBox extent{sw.x - margin, ne.y - margin, ne.x - sw.x + 2 * margin, sw.y - ne.y + 2 * margin};
  bool touching = false;
  for (const LabelBox& box : reserved) {
    EXPECT_FALSE(BoxesOverlap(extent, box)) << box.x << "," << box.y;
    touching = touching || BoxesOverlap(extent, box, 1e-6);
  }
  EXPECT_TRUE(touching);
  // Boxes out of the way change nothing; one across the middle, which no
  // scale could clear, is not considered.
  EXPECT_DOUBLE_EQ(FitAll(points, w, h, margin, {{0, 0, 5, 5}}).Scale(), plain.Scale());
  EXPECT_DOUBLE_EQ(FitAll(points, w, h, margin, {{w / 2 - 10, h / 2 - 10, 20, 20}}).Scale(), plain.Scale());
}

TEST(PlanGeometry, GroupByPlaceToTheMillimetre) {
  const std::vector<PlanPoint> points{
      {{3456100.000, 512000.000}, 1}, {{3456100.0001, 512000.0002}, 2},  // the same to the mm
      {{3456100.001, 512000.000}, 3},                                    // 1 mm north
      {{10, 20}, 4}, {{3456100.000, 512000.000}, 5}, {{10, 20}, 6}};
  const PlaceGroups g = GroupByPlace(points);
  EXPECT_EQ(g.first, (std::vector<int>{0, 0, 2, 3, 0, 3}));
  EXPECT_EQ(g.count, (std::vector<int>{3, 0, 1, 2, 0, 0}));
  EXPECT_TRUE(GroupByPlace({}).first.empty());
}

TEST(PlanGeometry, StandardScaleDenominator) {
  const std::pair<double, double> cases[] = {
      {0, 1}, {1, 1}, {1.5, 2}, {2, 2}, {3, 5}, {5, 5}, {6, 10}, {499, 500}, {500, 500},
      {501, 1000}, {1000.0000001, 2000}, {1999.9999999999, 2000}, {2001, 5000}, {123456, 200000}};
  for (const auto& [least, expected] : cases) EXPECT_DOUBLE_EQ(StandardScaleDenominator(least), expected) << least;
}

TEST(PlanGeometry, ScaleBar) {
  struct Case {
    double scale;
    double maxPixels;
    double metres;
    const char* text;
  };
  const Case cases[] = {
      {1.0, 150, 100, "100 m"},   {1.0, 99, 50, "50 m"},     {0.1, 150, 1000, "1 km"},
      {0.01, 150, 10000, "10 km"}, {0.03, 150, 5000, "5 km"}, {100, 150, 1, "1 m"},
      {1000, 150, 0.1, "0.1 m"},  {2.0, 150, 50, "50 m"},    {0.5, 120, 200, "200 m"},
  };
  for (const Case& c : cases) {
    const ScaleBar bar = ChooseScaleBar(c.scale, c.maxPixels);
    EXPECT_DOUBLE_EQ(bar.metres, c.metres) << c.scale;
    EXPECT_DOUBLE_EQ(bar.pixels, c.metres * c.scale);
    EXPECT_LE(bar.pixels, c.maxPixels + 1e-9);
    EXPECT_EQ(bar.text, c.text);
  }
}

}  // namespace
}  // namespace ostrel
