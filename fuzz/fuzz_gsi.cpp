// A Leica GSI-8 or GSI-16 field book: read, and when accepted, computed into points
// and a report (field_book_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "field_book_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ostrel::fuzz::FuzzFieldBook(ostrel::FieldBookFormat::Gsi, data, size);
}
