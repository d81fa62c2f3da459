#pragma once
// Where the plan puts the names of its points. A label sits beside its
// point's mark, never on it: to the right where there is room, else on one
// of the other sides. Labels are taken in the order given (the ones that
// matter most first), and a label is left out only when every place beside
// its mark would overlap a label already placed, another point's mark or a
// reserved box (the scale bar, the north arrow, a note). Screen pixels, y
// growing downwards.
#include <vector>

#include "document/plan_geometry.h"

namespace ostrel {

struct LabelRules {
  double markArm = 3;  // a mark covers its point and markArm pixels around
  double offset = 6;   // from the point to a label beside it (left, right, above, below)
  double gap = 2;      // kept clear around labels
  double markGap = 1;  // kept clear between a label and another point's mark
};

struct LabelRequest {
  int mark = 0;  // index of the label's own point in the marks
  double width = 0;
  double height = 0;
  // Shown even where every place overlaps something (the point the user
  // selected): then in the place with the fewest overlaps.
  bool mustShow = false;
};

// The places tried around a mark, in this order.
enum class LabelSide { East, West, NorthEast, SouthEast, NorthWest, SouthWest, North, South };

// A label's box beside a mark at `at`.
LabelBox LabelBoxAt(ScreenPos at, double width, double height, LabelSide side, const LabelRules& rules);

struct PlacedBox {
  bool shown = false;
  LabelBox box;
  LabelSide side = LabelSide::East;
};

// Places the requested labels in order. `marks` are the drawn marks (one
// per place); `reserved` boxes are kept clear as if labels placed before
// all others. Places wholly inside the view (width × height) are preferred
// to places the view's edge cuts; the edge alone never drops a label.
std::vector<PlacedBox> PlaceLabels(const std::vector<ScreenPos>& marks,
                                   const std::vector<LabelRequest>& requests,
                                   const std::vector<LabelBox>& reserved, double width,
                                   double height, const LabelRules& rules = {});

// Whether two boxes overlap or come closer than `gap`.
bool BoxesOverlap(const LabelBox& a, const LabelBox& b, double gap = 0);

}  // namespace ostrel
