#pragma once
// The field-book readers by format.
#include <string_view>

#include "observations/field_book.h"

namespace ostrel {

FieldBookRead ReadFieldBook(FieldBookFormat format, std::string_view bytes);

// The format's name as a person reads it ("Leica GSI").
const char* FieldBookFormatName(FieldBookFormat format);

}  // namespace ostrel
