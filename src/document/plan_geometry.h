#pragma once
// The plan view's geometry, free of any drawing: which rows of the point
// table are points, where ground coordinates land on the screen (north up,
// east right, one scale on both axes), fitting all points, zooming about a
// point, thinning labels that would overlap, and the scale bar's length.
// Screen coordinates are pixels with y growing downwards.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"

namespace ostrel {

struct GroundPos {
  double n = 0;
  double e = 0;
};

struct ScreenPos {
  double x = 0;
  double y = 0;
};

struct PlanPoint {
  GroundPos at;
  int row = 0;  // data row of the point table, from 1
};

struct PlanPoints {
  std::vector<PlanPoint> points;  // in table order
  // Rows holding something whose N or E is empty or not a number.
  int leftOut = 0;
};

// A coordinate cell read as a number: spaces around it are allowed, the
// rest must be one finite decimal number ("12", "-3.5", "1e3").
std::optional<double> ParseCoordinate(std::string_view cell);

// Every data row with anything in it: a point when N and E are numbers,
// otherwise counted as left out. Empty rows are neither.
PlanPoints CollectPlanPoints(const PointTable& table);

class PlanView {
 public:
  // Pixels per metre are kept within these bounds, so zooming cannot run
  // off to nothing or to infinity.
  static constexpr double kMinScale = 1e-7;
  static constexpr double kMaxScale = 1e5;

  PlanView() = default;
  PlanView(double width, double height, GroundPos centre, double scale);

  double Width() const { return width_; }
  double Height() const { return height_; }
  GroundPos Centre() const { return centre_; }
  // Pixels per metre, the same along both axes.
  double Scale() const { return scale_; }

  ScreenPos ToScreen(GroundPos p) const {
    return {width_ / 2 + (p.e - centre_.e) * scale_, height_ / 2 - (p.n - centre_.n) * scale_};
  }
  GroundPos ToGround(ScreenPos p) const {
    return {centre_.n - (p.y - height_ / 2) / scale_, centre_.e + (p.x - width_ / 2) / scale_};
  }

  // A new size keeps the ground at the centre and the scale.
  void Resize(double width, double height);
  // Scales by `factor` (above 1 zooms in) so that the ground under
  // `anchor` stays under it.
  void ZoomAbout(ScreenPos anchor, double factor);
  // The picture follows the mouse: content moves by (dx, dy) pixels.
  void PanBy(double dx, double dy);
  void CentreOn(GroundPos p) { centre_ = p; }
  // Whether a screen position lies inside the view, at least `margin`
  // pixels from its edges.
  bool Shows(ScreenPos p, double margin = 0) const;

 private:
  double width_ = 1;
  double height_ = 1;
  GroundPos centre_;
  double scale_ = 1;
};

// The view of the given size that shows every point, `margin` pixels clear
// of the edges, centred on their extent. One point (or points all in one
// place) shows a 10 m square around it; no points, the ground origin.
PlanView FitAll(const std::vector<PlanPoint>& points, double width, double height, double margin);

// The index of the point nearest to `at` on the screen within `radius`
// pixels; the first in table order on a tie; -1 when none is that close.
int NearestPoint(const PlanView& view, const std::vector<PlanPoint>& points, ScreenPos at,
                 double radius);

// A label's box on the screen: top left corner and size, in pixels.
struct LabelBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// Which labels to draw so that none overlaps another: taken greedily in
// the given order (put the ones that matter most first), a label is kept
// when it keeps at least `gap` pixels clear of every label kept before it.
// Returns one flag per box.
std::vector<char> ThinLabels(const std::vector<LabelBox>& boxes, double gap = 0);

// The scale bar: the longest length of 1, 2 or 5 times a power of ten
// metres that is at most `maxPixels` long at `scale`, its length on the
// screen, and its text ("500 m", "2 km", "0.5 m").
struct ScaleBar {
  double metres = 0;
  double pixels = 0;
  std::string text;
};
ScaleBar ChooseScaleBar(double scale, double maxPixels);

}  // namespace ostrel
