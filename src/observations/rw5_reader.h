#pragma once
// Carlson RW5 field books: comma-separated records, the first field the
// record type, each further field a one- or two-letter header and its value
// ("OP1", "N 5000.0", "EL12.5"), a note after "--".
//
// Read: MO mode (UN distance unit: 0 US survey feet, 1 m, 2 international
// feet; AU angle unit: 0 degrees as DDD.MMSS, 1 gon; AD azimuths from
// north 0 or south 1); OC occupied point (OP, N, E, EL); LS heights (HI
// instrument, HR rod); BK backsight (OP, BP, BS azimuth, BC circle); SS, TR
// sideshots and traverse shots, BD/BR and FD/FR angle sets in face one and
// two (OP, FP, AR circle reading, ZE zenith or VA vertical angle, SD slope
// or HD horizontal distance, CE height difference); SP stored points (PN,
// N, E, EL, the note its code). Other records are passed over.
#include <string_view>

#include "observations/field_book.h"

namespace ostrel {

FieldBookRead ReadRw5(std::string_view bytes);

}  // namespace ostrel
