#pragma once
// The job's points as the GIS formats take them, and the checks that a
// chosen system fits them, made before anything is written.
#include <optional>
#include <string>
#include <vector>

#include "gis/coordinate_system.h"

namespace ostrel::gis {

// One point of the job. Texts are the record line's (GBK); the numbers are
// read from them.
struct GridPoint {
  std::string name, code;  // GBK
  std::string nText, eText, zText;
  double n = 0, e = 0;
  std::optional<double> z;  // nothing when the record line's Z is empty
};

struct GridPoints {
  std::vector<GridPoint> points;
  // The names (GBK) of the points whose N, E or Z is not a number
  // (HasNumberCoordinates): they are left out, as the DXF export leaves them.
  std::vector<std::string> leftOut;
};

// The points of point record lines, in their order.
GridPoints PointsOfLines(const std::vector<std::string>& lines);

// A coordinate written back into a record line's 11 bytes: three decimals
// (millimetres), fewer only when the number needs the room (an easting with
// the zone number in front keeps two).
std::string CoordinateText(double value);

// What does not fit when `points` are given in `system`, each a UTF-8 text
// for the user naming the first points concerned; empty when all is well:
// - eastings whose zone number (the millions) differs from the system's
//   zone, or that lack it;
// - eastings of a million metres or more for a system without zone numbers,
//   with the system that has their zone number named;
// - points more than kFarOutsideDegrees outside the system's area of use.
inline constexpr double kFarOutsideDegrees = 1.0;
std::vector<std::string> CheckFit(const CoordinateSystem& system, const std::vector<GridPoint>& points);

// The same check for positions already given in WGS 84 (an import into
// `system`): only the area of use. `names` (UTF-8) name the positions.
std::vector<std::string> CheckArea(const CoordinateSystem& system, const std::vector<LonLat>& positions,
                                   const std::vector<std::string>& names);

// The names of a list shown in one message: the first `shown` joined by
// "、", then how many there are in all.
std::string NameList(const std::vector<std::string>& utf8Names, std::size_t shown = 10);

}  // namespace ostrel::gis
