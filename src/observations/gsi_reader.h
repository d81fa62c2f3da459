#pragma once
// Leica GSI field books, GSI-8 and GSI-16: one block a line, words
// separated by blanks. A word is two digits of word index, four of
// information (the last one the unit digit), a sign and 8 data characters
// (GSI-16, whose blocks begin with '*': 16).
//
// Read: 11 point name; 21 Hz; 22 zenith angle; 31 slope distance;
// 32 horizontal distance; 33 height difference; 41 code block (it starts a
// set-up, named by its 42 word); 42-49 information; 71-79 remarks (71 the
// code); 81/82/83 target E, N, H; 84/85/86 station E, N, H; 87 reflector
// height; 88 instrument height. A block carrying 84-86 or 88 sets up the
// instrument. Unit digits: 0 m (1 mm), 1 ft (1/1000), 2 gon, 3 decimal
// degrees, 4 DDD.MMSSs, 5 mil (6400), 6 m (1/10 mm), 7 ft (1/10000),
// 8 m (1/100 mm).
#include <string_view>

#include "observations/field_book.h"

namespace ostrel {

FieldBookRead ReadGsi(std::string_view bytes);

}  // namespace ostrel
