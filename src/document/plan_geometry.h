#pragma once
// The plan view's geometry, free of any drawing: which rows of the point
// table are points, where ground coordinates land on the screen (north up,
// east right, one scale on both axes), fitting all points, zooming about a
// point, picking a point and the scale bar's length (labels: plan_labels.h).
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
  // Rows holding something whose N or E is empty, not a number, or past
  // kSurveyCoordinateLimit.
  int leftOut = 0;
};

// A coordinate cell read as a number: spaces around it are allowed, the
// rest must be one finite decimal number ("12", "-3.5", "1e3") within
// kSurveyCoordinateLimit.
std::optional<double> ParseCoordinate(std::string_view cell);
// Whether the cell holds a number that is no coordinate for being too
// large (past kSurveyCoordinateLimit, or past what a double holds).
bool IsOutsideSurvey(std::string_view cell);

// Every data row with anything in it: a point when N and E are numbers,
// otherwise counted as left out. Empty rows are neither.
PlanPoints CollectPlanPoints(const PointTable& table);

// Points at the same place (N and E equal to the millimetre) share one
// mark. For every point: the index of the first point at its place, in
// table order (its own index when it is that first one); for such a first
// point, how many points are at its place.
struct PlaceGroups {
  std::vector<int> first;
  std::vector<int> count;  // by point; 0 for points that are not first
};
PlaceGroups GroupByPlace(const std::vector<PlanPoint>& points);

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

// A box on the screen: top left corner and size, in pixels.
struct LabelBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// The view of the given size that shows every point, `margin` pixels clear
// of the edges, centred on their extent. One point (or points all in one
// place) shows a 10 m square around it; no points, the ground origin.
PlanView FitAll(const std::vector<PlanPoint>& points, double width, double height, double margin);
// The same, zoomed out where needed so that the points' extent, `margin`
// pixels around it included, keeps clear of every `reserved` box (the
// scale bar and the north arrow in their corners). A box that no scale
// could clear (one across the middle) is not considered.
PlanView FitAll(const std::vector<PlanPoint>& points, double width, double height, double margin,
                const std::vector<LabelBox>& reserved);

// The index of the point nearest to `at` on the screen within `radius`
// pixels; the first in table order on a tie; -1 when none is that close.
int NearestPoint(const PlanView& view, const std::vector<PlanPoint>& points, ScreenPos at,
                 double radius);

// The scale bar: the longest length of 1, 2 or 5 times a power of ten
// metres that is at most `maxPixels` long at `scale`, its length on the
// screen, and its text ("500 m", "2 km", "0.5 m").
struct ScaleBar {
  double metres = 0;
  double pixels = 0;
  std::string text;
};
ScaleBar ChooseScaleBar(double scale, double maxPixels);

// The scales plans are drawn at: 1:N with N one, two or five times a power
// of ten. The smallest such N not below `least` (at least 1).
double StandardScaleDenominator(double least);

}  // namespace ostrel
