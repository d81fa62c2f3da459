#include "document/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace ostrel {

namespace {

// Differences from a local origin: exact for coordinates given to the
// millimetre, whatever their size.
struct Offset {
  double n = 0;
  double e = 0;
};
Offset From(GroundPos origin, GroundPos p) { return {p.n - origin.n, p.e - origin.e}; }

// Twice the signed area of the triangle (a, b, c), positive when a, b, c
// turn anticlockwise seen with north up and east right.
double Turn(Offset a, Offset b, Offset c) {
  return (b.e - a.e) * (c.n - a.n) - (b.n - a.n) * (c.e - a.e);
}

bool Between(double a, double b, double x) { return std::min(a, b) <= x && x <= std::max(a, b); }

bool OnSegment(Offset a, Offset b, Offset p) { return Between(a.e, b.e, p.e) && Between(a.n, b.n, p.n); }

int Sign(double v) { return (v > 0) - (v < 0); }

bool SegmentsTouch(Offset a, Offset b, Offset c, Offset d) {
  const int d1 = Sign(Turn(c, d, a));
  const int d2 = Sign(Turn(c, d, b));
  const int d3 = Sign(Turn(a, b, c));
  const int d4 = Sign(Turn(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) ||
         (d3 == 0 && OnSegment(a, b, c)) || (d4 == 0 && OnSegment(a, b, d));
}

}  // namespace

double HorizontalDistance(GroundPos from, GroundPos to) {
  const Offset d = From(from, to);
  return std::hypot(d.n, d.e);
}

std::optional<double> GridBearing(GroundPos from, GroundPos to) {
  const Offset d = From(from, to);
  if (d.n == 0 && d.e == 0) return std::nullopt;
  // atan2 of (east, north): 0 to the north, a quarter turn to the east.
  double degrees = std::atan2(d.e, d.n) * 180.0 / std::numbers::pi;
  if (degrees < 0) degrees += 360.0;
  if (degrees >= 360.0) degrees -= 360.0;
  return degrees;
}

Dms ToDms(double degrees) {
  long long seconds = std::llround(degrees * 3600.0);
  seconds %= 360LL * 3600;
  if (seconds < 0) seconds += 360LL * 3600;
  Dms dms;
  dms.degrees = static_cast<int>(seconds / 3600);
  dms.minutes = static_cast<int>(seconds / 60 % 60);
  dms.seconds = static_cast<int>(seconds % 60);
  return dms;
}

std::string FormatDms(double degrees) {
  const Dms dms = ToDms(degrees);
  char text[32];
  std::snprintf(text, sizeof text, "%d\xC2\xB0%02d'%02d\"", dms.degrees, dms.minutes, dms.seconds);
  return text;
}

bool PolygonSidesCross(const std::vector<GroundPos>& corners) {
  const std::size_t n = corners.size();
  if (n < 4 || n > kMaxCornersChecked) return false;
  std::vector<Offset> p;
  p.reserve(n);
  for (const GroundPos& c : corners) p.push_back(From(corners.front(), c));
  for (std::size_t i = 0; i < n; ++i) {
    const Offset a = p[i];
    const Offset b = p[(i + 1) % n];
    // Sides i and j are neighbours when j follows i or (closing) i follows j.
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (SegmentsTouch(a, b, p[j], p[(j + 1) % n])) return true;
    }
  }
  return false;
}

PolygonFigures MeasurePolygon(const std::vector<GroundPos>& corners) {
  PolygonFigures figures;
  const std::size_t n = corners.size();
  if (n < 2) return figures;
  const GroundPos origin = corners.front();
  double twiceArea = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Offset a = From(origin, corners[i]);
    const Offset b = From(origin, corners[(i + 1) % n]);
    // The shoelace sum on offsets, positive anticlockwise (x = E, y = N).
    twiceArea += a.e * b.n - b.e * a.n;
    figures.perimeter += std::hypot(b.n - a.n, b.e - a.e);
  }
  figures.area = std::abs(twiceArea) / 2;
  figures.clockwise = twiceArea < 0;
  figures.sidesCross = PolygonSidesCross(corners);
  return figures;
}

std::string FormatFixed(double value, int decimals, bool plusSign) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // A value that rounds to zero is shown without a sign.
  if (s.find_first_of("123456789") == std::string::npos) {
    if (!s.empty() && s.front() == '-') s.erase(0, 1);
    return s;
  }
  if (plusSign && value > 0) s.insert(s.begin(), '+');
  return s;
}

}  // namespace ostrel
