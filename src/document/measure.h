#pragma once
// The first checks a surveyor makes on a download: the horizontal distance,
// the grid bearing and the height difference between two points, and the
// area and perimeter of a parcel. Grid coordinates run to millions of
// metres, where a product of two coordinates already loses the millimetres
// a double can hold; so every figure is worked out on differences from a
// local origin, never on the coordinates themselves.
#include <optional>
#include <string>
#include <vector>

#include "document/plan_geometry.h"

namespace ostrel {

// 1 亩 = 10000/15 m², the unit Chinese land records use.
inline constexpr double kSquareMetresPerMu = 10000.0 / 15.0;

// The horizontal distance between two points, in metres.
double HorizontalDistance(GroundPos from, GroundPos to);

// The grid bearing from one point to another, in degrees clockwise from
// grid north, 0 up to (not including) 360. None when the points coincide.
std::optional<double> GridBearing(GroundPos from, GroundPos to);

// An angle in whole degrees, minutes and seconds, rounded to the nearest
// second; 359°59'59.6" becomes 0°00'00".
struct Dms {
  int degrees = 0;
  int minutes = 0;
  int seconds = 0;
};
Dms ToDms(double degrees);
// "45°00'00"", minutes and seconds always two digits.
std::string FormatDms(double degrees);

// A closed polygon through the points in the order given (the last joined
// back to the first).
struct PolygonFigures {
  double area = 0;       // square metres, positive whichever way round
  double perimeter = 0;  // metres, the closing side included
  bool clockwise = false;
  // Two sides that are not neighbours touch or cross: the area is then the
  // sum of loops counted with opposite signs, not the area of one parcel.
  bool sidesCross = false;
};
PolygonFigures MeasurePolygon(const std::vector<GroundPos>& corners);

// Whether two sides of the closed polygon that do not follow each other
// touch or cross. The check takes time with the square of the corners, so
// polygons of more than kMaxCornersChecked corners are not checked (false).
inline constexpr std::size_t kMaxCornersChecked = 2000;
bool PolygonSidesCross(const std::vector<GroundPos>& corners);

// A number with a fixed count of decimals and an explicit sign for a
// positive value when asked ("+1.000"); never "-0.000".
std::string FormatFixed(double value, int decimals, bool plusSign = false);

}  // namespace ostrel
