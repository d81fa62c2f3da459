// Where the plan puts its labels: beside the mark, never on it; away from
// other marks, other labels and the reserved corners; and left out only
// where every place beside the mark is taken.
#include <gtest/gtest.h>

#include <array>

#include "document/plan_labels.h"

namespace ostrel {
namespace {

constexpr std::array<LabelSide, 8> kAllSides{LabelSide::East,      LabelSide::West,      LabelSide::NorthEast,
                                             LabelSide::SouthEast, LabelSide::NorthWest, LabelSide::SouthWest,
                                             LabelSide::North,     LabelSide::South};

LabelBox MarkBox(ScreenPos p, const LabelRules& rules) {
  return {p.x - rules.markArm, p.y - rules.markArm, 2 * rules.markArm, 2 * rules.markArm};
}

bool Inside(const LabelBox& b, double w, double h) { return b.x >= 0 && b.y >= 0 && b.x + b.w <= w && b.y + b.h <= h; }

TEST(PlanLabels, EveryPlaceIsBesideTheMarkNeverOnIt) {
  const LabelRules rules;
  const ScreenPos at{100, 100};
  for (const LabelSide side : kAllSides) {
    const LabelBox box = LabelBoxAt(at, 40, 14, side, rules);
    EXPECT_FALSE(BoxesOverlap(box, MarkBox(at, rules), rules.markGap)) << static_cast<int>(side);
    // Beside: within a few pixels of the mark.
    const double dx = std::max({box.x - at.x, at.x - (box.x + box.w), 0.0});
    const double dy = std::max({box.y - at.y, at.y - (box.y + box.h), 0.0});
    EXPECT_LE(std::max(dx, dy), rules.offset) << static_cast<int>(side);
  }
  // Right of the mark, centred on it, is the first place.
  const LabelBox east = LabelBoxAt(at, 40, 14, LabelSide::East, rules);
  EXPECT_DOUBLE_EQ(east.x, 106);
  EXPECT_DOUBLE_EQ(east.y, 93);
}

TEST(PlanLabels, TwoPointsApartBothKeepTheirLabelsOnTheRight) {
  // A1 and B2 far apart in a large view: nothing overlaps, nothing goes.
  const std::vector<ScreenPos> marks{{300, 900}, {1300, 300}};
  const std::vector<LabelRequest> requests{{0, 18, 16}, {1, 18, 16}};
  const std::vector<PlacedBox> placed = PlaceLabels(marks, requests, {}, 1600, 1200);
  ASSERT_EQ(placed.size(), 2u);
  for (const PlacedBox& p : placed) {
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(p.side, LabelSide::East);
  }
}

struct SideCase {
  const char* what;
  std::vector<ScreenPos> marks;  // the first is the labelled one
  std::vector<LabelBox> reserved;
  bool shown;
  LabelSide side;
};

class PlanLabelSides : public testing::TestWithParam<SideCase> {};

TEST_P(PlanLabelSides, FirstFreePlace) {
  const SideCase& c = GetParam();
  const std::vector<PlacedBox> placed = PlaceLabels(c.marks, {{0, 30, 14}}, c.reserved, 400, 300);
  EXPECT_EQ(placed[0].shown, c.shown);
  if (c.shown) {
    EXPECT_EQ(placed[0].side, c.side);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanLabelSides,
    testing::Values(
        SideCase{"alone", {{200, 150}}, {}, true, LabelSide::East},
        SideCase{"a mark on the right", {{200, 150}, {220, 150}}, {}, true, LabelSide::West},
        SideCase{"marks left and right", {{200, 150}, {220, 150}, {180, 150}}, {}, true, LabelSide::NorthEast},
        SideCase{"at the view's right edge", {{390, 150}}, {}, true, LabelSide::West},
        SideCase{"at the top right corner", {{390, 5}}, {}, true, LabelSide::SouthWest},
        SideCase{"the scale bar on its right", {{20, 270}}, {{40, 262, 184, 38}}, true, LabelSide::North},
        SideCase{"the north arrow everywhere but below", {{200, 150}}, {{150, 100, 100, 45}, {150, 145, 45, 40}, {205, 145, 45, 7}},
                 true, LabelSide::SouthEast},
        // Marks on every side: no place is free, so the label goes.
        SideCase{"hemmed in", {{200, 150}, {212, 150}, {188, 150}, {200, 140}, {200, 160}, {215, 140}, {215, 160},
                               {185, 140}, {185, 160}, {250, 150}, {150, 150}},
                 {}, false, LabelSide::East},
        // Only the edge is in the way: cut by it rather than left out.
        SideCase{"view too small", {{20, 5}, {30, 10}}, {}, true, LabelSide::West}),
    [](const testing::TestParamInfo<SideCase>& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (ch == ' ' || ch == '\'') ch = '_';
      }
      return name;
    });

TEST(PlanLabels, TheLabelThatMustShowTakesTheLeastCrowdedPlace) {
  const std::vector<ScreenPos> marks{{200, 150}, {212, 150}, {188, 150}, {200, 140}, {200, 160},
                                     {215, 140}, {215, 160}, {185, 140}, {185, 160}};
  std::vector<LabelRequest> requests{{0, 30, 14, true}};
  const std::vector<PlacedBox> placed = PlaceLabels(marks, requests, {}, 400, 300);
  EXPECT_TRUE(placed[0].shown);
  // It covers no more marks than the place with the fewest.
  auto covered = [&](const LabelBox& b) {
    int n = 0;
    for (std::size_t m = 1; m < marks.size(); ++m) n += BoxesOverlap(b, MarkBox(marks[m], {}), 1);
    return n;
  };
  int fewest = 1 << 20;
  for (const LabelSide side : kAllSides) fewest = std::min(fewest, covered(LabelBoxAt(marks[0], 30, 14, side, {})));
  EXPECT_EQ(covered(placed[0].box), fewest);
}

// A crowd of points of every label size in a view with two reserved
// corners: what is placed overlaps nothing, and every label left out had
// no free place (each place overlaps a label placed before it, a mark
// other than its own or a reserved box).
TEST(PlanLabels, LeftOutOnlyWhereEveryPlaceOverlaps) {
  const LabelRules rules;
  const double w = 640, h = 480;
  unsigned seed = 4711;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 100000.0;
  };
  std::vector<ScreenPos> marks;
  std::vector<LabelRequest> requests;
  for (int i = 0; i < 900; ++i) {
    // Denser in the middle, some beyond the view's edges.
    const double spread = i % 3 == 0 ? 1.2 : 0.5;
    marks.push_back({w / 2 + (next() - 0.5) * w * spread, h / 2 + (next() - 0.5) * h * spread});
    if (i % 7 != 0) requests.push_back({i, 10 + next() * 60, 14});
  }
  const std::vector<LabelBox> reserved{{w - 40, 8, 40, 60}, {8, h - 38, 184, 38}};
  const std::vector<PlacedBox> placed = PlaceLabels(marks, requests, reserved, w, h, rules);
  ASSERT_EQ(placed.size(), requests.size());

  std::vector<LabelBox> before;  // placed so far, in order
  int shown = 0, left = 0;
  for (std::size_t q = 0; q < requests.size(); ++q) {
    const LabelRequest& r = requests[q];
    const ScreenPos at = marks[static_cast<std::size_t>(r.mark)];
    auto freeOf = [&](const LabelBox& b) {
      for (const LabelBox& k : before) {
        if (BoxesOverlap(b, k, rules.gap)) return false;
      }
      for (const LabelBox& k : reserved) {
        if (BoxesOverlap(b, k, rules.gap)) return false;
      }
      for (std::size_t m = 0; m < marks.size(); ++m) {
        if (static_cast<int>(m) != r.mark && BoxesOverlap(b, MarkBox(marks[m], rules), rules.markGap)) return false;
      }
      return true;
    };
    const bool onView = at.x >= 0 && at.y >= 0 && at.x <= w && at.y <= h;
    if (placed[q].shown) {
      ++shown;
      EXPECT_TRUE(freeOf(placed[q].box)) << q;
      EXPECT_FALSE(BoxesOverlap(placed[q].box, MarkBox(at, rules))) << q;
      const LabelBox expected = LabelBoxAt(at, r.width, r.height, placed[q].side, rules);
      EXPECT_DOUBLE_EQ(placed[q].box.x, expected.x);
      EXPECT_DOUBLE_EQ(placed[q].box.y, expected.y);
      // A place the edge cuts only when no place inside was free.
      if (!Inside(placed[q].box, w, h)) {
        for (const LabelSide side : kAllSides) {
          const LabelBox b = LabelBoxAt(at, r.width, r.height, side, rules);
          EXPECT_FALSE(Inside(b, w, h) && freeOf(b)) << q;
        }
      }
      before.push_back(placed[q].box);
    } else if (onView) {
      ++left;
      for (const LabelSide side : kAllSides) EXPECT_FALSE(freeOf(LabelBoxAt(at, r.width, r.height, side, rules))) << q;
    }
  }
  EXPECT_GT(shown, 100);
  EXPECT_GT(left, 50);
}

TEST(PlanLabels, NoRequestsNoLabels) {
  EXPECT_TRUE(PlaceLabels({{1, 1}}, {}, {}, 10, 10).empty());
  // A request naming no mark is not placed.
  EXPECT_FALSE(PlaceLabels({}, {{3, 10, 10}}, {}, 100, 100)[0].shown);
}

}  // namespace
}  // namespace ostrel
