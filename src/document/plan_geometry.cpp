#include "document/plan_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <limits>

namespace ostrel {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool HasContent(const std::string& cell) {
  return std::any_of(cell.begin(), cell.end(), [](char c) { return !IsBlank(c); });
}

double ClampScale(double scale) {
  return std::clamp(scale, PlanView::kMinScale, PlanView::kMaxScale);
}

// One point (or all in one place) is shown with this much ground around it.
constexpr double kSinglePointExtent = 10.0;

}  // namespace

namespace {

// The cell as one decimal number, however large: nothing when it is no
// number; infinity (signed) when it is past what a double holds.
std::optional<double> ParseAnyNumber(std::string_view cell) {
  while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
  if (cell.empty()) return std::nullopt;
  // from_chars takes no leading '+'; a typed "+5" is still a number.
  if (cell.front() == '+') cell.remove_prefix(1);
  double value = 0;
  const char* end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value, std::chars_format::general);
  if (ptr != end || std::isnan(value)) return std::nullopt;
  // "inf" is a word, not a number written in the table.
  if (ec == std::errc() && std::isinf(value)) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; strtod tells too small a number
    // (zero) from too large a one (infinity).
    return std::strtod(std::string(cell).c_str(), nullptr);
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseCoordinate(std::string_view cell) {
  const std::optional<double> value = ParseAnyNumber(cell);
  if (!value || !(std::abs(*value) <= kSurveyCoordinateLimit)) return std::nullopt;
  return value;
}

bool IsOutsideSurvey(std::string_view cell) {
  const std::optional<double> value = ParseAnyNumber(cell);
  return value && !(std::abs(*value) <= kSurveyCoordinateLimit);
}

PlanPoints CollectPlanPoints(const PointTable& table) {
  PlanPoints result;
  const int rows = table.RowCount() - 1;
  result.points.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  for (int row = 1; row <= rows; ++row) {
    const std::string& n = table.Cell(kColN, row);
    const std::string& e = table.Cell(kColE, row);
    const std::optional<double> north = ParseCoordinate(n);
    const std::optional<double> east = ParseCoordinate(e);
    if (north && east) {
      result.points.push_back({{*north, *east}, row});
      continue;
    }
    bool anything = HasContent(n) || HasContent(e);
    for (int col : {kColName, kColZ, kColCode}) anything = anything || HasContent(table.Cell(col, row));
    if (anything) ++result.leftOut;
  }
  return result;
}

PlaceGroups GroupByPlace(const std::vector<PlanPoint>& points) {
  const std::size_t n = points.size();
  PlaceGroups groups;
  groups.first.resize(n);
  groups.count.assign(n, 0);
  // Millimetres as whole numbers held in doubles (no overflow for any
  // finite coordinate), sorted with the table order as the last key, so the
  // first of a place is the first in the table.
  struct Key {
    double n, e;
    int index;
  };
  std::vector<Key> keys(n);
  for (std::size_t i = 0; i < n; ++i)
    keys[i] = {std::round(points[i].at.n * 1000), std::round(points[i].at.e * 1000), static_cast<int>(i)};
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.n != b.n) return a.n < b.n;
    if (a.e != b.e) return a.e < b.e;
    return a.index < b.index;
  });
  std::size_t start = 0;
  while (start < n) {
    std::size_t end = start + 1;
    while (end < n && keys[end].n == keys[start].n && keys[end].e == keys[start].e) ++end;
    const int lead = keys[start].index;
    for (std::size_t k = start; k < end; ++k) groups.first[static_cast<std::size_t>(keys[k].index)] = lead;
    groups.count[static_cast<std::size_t>(lead)] = static_cast<int>(end - start);
    start = end;
  }
  return groups;
}

PlanView::PlanView(double width, double height, GroundPos centre, double scale)
    : width_(width), height_(height), centre_(centre), scale_(ClampScale(scale)) {}

void PlanView::Resize(double width, double height) {
  width_ = width;
  height_ = height;
}

void PlanView::ZoomAbout(ScreenPos anchor, double factor) {
  const GroundPos held = ToGround(anchor);
  scale_ = ClampScale(scale_ * factor);
  // Put the held ground point back under the anchor.
  centre_.e = held.e - (anchor.x - width_ / 2) / scale_;
  centre_.n = held.n + (anchor.y - height_ / 2) / scale_;
}

void PlanView::PanBy(double dx, double dy) {
  centre_.e -= dx / scale_;
  centre_.n += dy / scale_;
}

bool PlanView::Shows(ScreenPos p, double margin) const {
  return p.x >= margin && p.y >= margin && p.x <= width_ - margin && p.y <= height_ - margin;
}

namespace {

struct PointsExtent {
  double minN, maxN, minE, maxE;
};

// The smallest box holding every point; `points` must not be empty.
PointsExtent Extent(const std::vector<PlanPoint>& points) {
  PointsExtent box{points.front().at.n, points.front().at.n, points.front().at.e, points.front().at.e};
  for (const PlanPoint& p : points) {
    box.minN = std::min(box.minN, p.at.n);
    box.maxN = std::max(box.maxN, p.at.n);
    box.minE = std::min(box.minE, p.at.e);
    box.maxE = std::max(box.maxE, p.at.e);
  }
  return box;
}

}  // namespace

PlanView FitAll(const std::vector<PlanPoint>& points, double width, double height, double margin) {
  if (points.empty()) return PlanView(width, height, {}, 1.0);
  const auto [minN, maxN, minE, maxE] = Extent(points);
  const double usableW = std::max(width - 2 * margin, 1.0);
  const double usableH = std::max(height - 2 * margin, 1.0);
  const double spanE = maxE - minE;
  const double spanN = maxN - minN;
  double scale = 0;
  if (spanE <= 0 && spanN <= 0) {
    scale = std::min(usableW, usableH) / kSinglePointExtent;
  } else {
    scale = std::min(spanE > 0 ? usableW / spanE : std::numeric_limits<double>::infinity(),
                     spanN > 0 ? usableH / spanN : std::numeric_limits<double>::infinity());
  }
  return PlanView(width, height, {(minN + maxN) / 2, (minE + maxE) / 2}, scale);
}

PlanView FitAll(const std::vector<PlanPoint>& points, double width, double height, double margin,
                const std::vector<LabelBox>& reserved) {
  PlanView view = FitAll(points, width, height, margin);
  if (points.size() < 2 || reserved.empty()) return view;
  const auto [minN, maxN, minE, maxE] = Extent(points);
  const double halfE = (maxE - minE) / 2;
  const double halfN = (maxN - minN) / 2;
  const double inf = std::numeric_limits<double>::infinity();
  // The largest scale at which the extent, centred in the view, ends at
  // least `margin` before `room` pixels from the middle on one side: all
  // scales when it has no size that way, none when there is no room.
  auto bound = [&](double room, double half) {
    if (room - margin < 0) return 0.0;
    return half > 0 ? (room - margin) / half : inf;
  };
  double scale = view.Scale();
  for (const LabelBox& box : reserved) {
    // Clear of the box on any one side is enough.
    const double clear = std::max({bound(width / 2 - (box.x + box.w), halfE), bound(box.x - width / 2, halfE),
                                   bound(height / 2 - (box.y + box.h), halfN), bound(box.y - height / 2, halfN)});
    if (clear > 0) scale = std::min(scale, clear);
  }
  return PlanView(width, height, view.Centre(), scale);
}

int NearestPoint(const PlanView& view, const std::vector<PlanPoint>& points, ScreenPos at,
                 double radius) {
  int best = -1;
  double bestDistance = radius * radius;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ScreenPos p = view.ToScreen(points[i].at);
    const double dx = p.x - at.x;
    const double dy = p.y - at.y;
    const double d = dx * dx + dy * dy;
    if (d < bestDistance || (best < 0 && d <= bestDistance)) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

ScaleBar ChooseScaleBar(double scale, double maxPixels) {
  ScaleBar bar;
  if (!(scale > 0) || !(maxPixels > 0)) return bar;
  const double maxMetres = maxPixels / scale;
  double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
  double metres = power;
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= maxMetres * (1 + 1e-9)) {
      metres = step * power;
      break;
    }
  }
  bar.metres = metres;
  bar.pixels = metres * scale;
  char text[64];
  if (metres >= 1000) {
    std::snprintf(text, sizeof text, "%g km", metres / 1000);
  } else {
    std::snprintf(text, sizeof text, "%g m", metres);
  }
  bar.text = text;
  return bar;
}

double StandardScaleDenominator(double least) {
  if (!(least > 1)) return 1;
  if (!std::isfinite(least)) return least;
  double power = std::pow(10.0, std::floor(std::log10(least)));
  for (;;) {
    for (const double step : {1.0, 2.0, 5.0}) {
      // A hair of tolerance: 1:2000 asked as 1999.9999999 is 1:2000.
      if (step * power >= least * (1 - 1e-12)) return step * power;
    }
    power *= 10;
  }
}

}  // namespace ostrel
