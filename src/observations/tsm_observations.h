#pragma once
// The instrument's own raw blocks (a ".TSM" file) as a field book. A
// station block (STN) and the blocks with its group byte make one set-up,
// as in the polar list:
//   STN  name, length A the instrument height, coordinates 1-3 N, E, Z;
//   BS   a backsight: name and its coordinates N, E, Z;
//   BKB  a backsight by bearing: angle A its azimuth, angle B the circle
//        reading on it;
//   DIST name, code, length A the target height, angle B Hz, angle A the
//        zenith angle, length B the slope distance;
//   ANG  the same without a distance.
// CRD blocks are coordinate records. Numbers are read in the byte order
// of the INST blocks before them; angles are whole seconds, lengths metres
// (UNIT blocks only change how the listing shows them). Errors name the
// 1-based block.
#include <string_view>

#include "observations/field_book.h"

namespace ostrel {

FieldBookRead ReadTsmObservations(std::string_view bytes);

}  // namespace ostrel
