#include "document/plan_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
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

std::optional<double> ParseCoordinate(std::string_view cell) {
  while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
  if (cell.empty()) return std::nullopt;
  // from_chars takes no leading '+'; a typed "+5" is still a number.
  if (cell.front() == '+') cell.remove_prefix(1);
  double value = 0;
  const char* end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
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

PlanView FitAll(const std::vector<PlanPoint>& points, double width, double height, double margin) {
  if (points.empty()) return PlanView(width, height, {}, 1.0);
  double minN = points.front().at.n, maxN = minN;
  double minE = points.front().at.e, maxE = minE;
  for (const PlanPoint& p : points) {
    minN = std::min(minN, p.at.n);
    maxN = std::max(maxN, p.at.n);
    minE = std::min(minE, p.at.e);
    maxE = std::max(maxE, p.at.e);
  }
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

std::vector<char> ThinLabels(const std::vector<LabelBox>& boxes, double gap) {
  std::vector<char> kept(boxes.size(), 0);
  if (boxes.empty()) return kept;
  // Kept boxes are filed in a grid of buckets over their extent, so each
  // new box is checked only against its neighbours.
  double minX = boxes.front().x, minY = boxes.front().y;
  double maxX = minX, maxY = minY;
  double largest = 1;
  for (const LabelBox& b : boxes) {
    minX = std::min(minX, b.x);
    minY = std::min(minY, b.y);
    maxX = std::max(maxX, b.x + b.w);
    maxY = std::max(maxY, b.y + b.h);
    largest = std::max({largest, b.w, b.h});
  }
  minX -= gap;
  minY -= gap;
  // Buckets about the size of a label, at most a few hundred thousand.
  double cell = std::max(largest + gap, 8.0);
  const double spanX = maxX - minX + gap + 1;
  const double spanY = maxY - minY + gap + 1;
  while ((spanX / cell) * (spanY / cell) > 250000.0) cell *= 2;
  const int cols = static_cast<int>(spanX / cell) + 1;
  const int rows = static_cast<int>(spanY / cell) + 1;
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));

  auto range = [&](double from, double to, double origin, int count, int& first, int& last) {
    first = std::clamp(static_cast<int>((from - origin) / cell), 0, count - 1);
    last = std::clamp(static_cast<int>((to - origin) / cell), 0, count - 1);
  };
  auto overlaps = [gap](const LabelBox& a, const LabelBox& b) {
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap &&
           b.y < a.y + a.h + gap;
  };

  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const LabelBox& b = boxes[i];
    int c0, c1, r0, r1;
    range(b.x - gap, b.x + b.w + gap, minX, cols, c0, c1);
    range(b.y - gap, b.y + b.h + gap, minY, rows, r0, r1);
    bool clear = true;
    for (int r = r0; r <= r1 && clear; ++r) {
      for (int c = c0; c <= c1 && clear; ++c) {
        for (const int other : buckets[static_cast<std::size_t>(r) * cols + c]) {
          if (overlaps(b, boxes[static_cast<std::size_t>(other)])) {
            clear = false;
            break;
          }
        }
      }
    }
    if (!clear) continue;
    kept[i] = 1;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) buckets[static_cast<std::size_t>(r) * cols + c].push_back(static_cast<int>(i));
    }
  }
  return kept;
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

}  // namespace ostrel
