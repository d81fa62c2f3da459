#pragma once
// Sokkia SDR33 field books: one record a line in fixed columns, the first
// two characters its type, the next two how it came about (F1 and F2: the
// face of an observation). Point names take 16 columns, numbers 16.
//
// Read: 00 header (column 41 the angle unit: 1 decimal degrees, 2 gon,
// 4 mil; 42 the distance unit: 1 m, 2 ft; 45 the coordinate order: 1 NEZ,
// 2 ENZ); 01 instrument (column 51: 1 zenith angles, 2 vertical angles from
// the horizon); 02 station (name, two coordinates, height, instrument
// height, description); 03 target height; 07 backsight (station, backsight,
// azimuth, circle reading); 08 coordinates (name, two coordinates, height,
// description); 09 observation (station, target, slope distance, vertical
// angle, Hz, description). Other records are passed over.
#include <string_view>

#include "observations/field_book.h"

namespace ostrel {

FieldBookRead ReadSdr33(std::string_view bytes);

}  // namespace ostrel
