#pragma once
// The DXF export with a header: the same POINT and TEXT entities as the
// plain DXF file, after a HEADER section that tells a reader what the plain
// file leaves it to guess:
//   $ACADVER AC1009       the file is AutoCAD R12;
//   $DWGCODEPAGE ANSI_936 its texts are GBK (without it readers take code
//                         page 1252 and the Chinese labels come back garbled);
//   $EXTMIN / $EXTMAX     the box of the points, so "zoom all" finds them.
// The labels' height grows with the box, so they can be read at "zoom all"
// on survey coordinates, where the plain file's 0.2 is a dot.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct DxfExtents {
  double minX = 0, minY = 0, minZ = 0;  // X easting, Y northing, Z elevation
  double maxX = 0, maxY = 0, maxZ = 0;
};

// The box of the points of `lines` (point record lines). A point whose E, N
// or Z is not a number is left out of it (an empty Z counts as 0); nothing
// when no point is left.
std::optional<DxfExtents> DxfPointExtents(const std::vector<std::string>& lines);

// The labels' height for the box: a hundredth of its larger side, rounded
// down to 1, 2 or 5 times a power of ten; 0.2 (the plain file's) for a box
// without width and height or without points.
double DxfTextHeight(const std::optional<DxfExtents>& extents);

// A number as a DXF value: the shortest decimal text that reads back as
// exactly the same double, without exponent.
std::string DxfNumber(double value);

// The whole file for `lines`: HEADER section, ENTITIES section, "EOF"
// without a line end, every line ended by CR LF.
std::string BuildDxfWithHeader(const std::vector<std::string>& lines);

}  // namespace ostrel
