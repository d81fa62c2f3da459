#include "observations/field_book_reader.h"

#include "observations/gsi_reader.h"
#include "observations/rw5_reader.h"
#include "observations/sdr33_reader.h"
#include "observations/tsm_observations.h"

namespace ostrel {

FieldBookRead ReadFieldBook(FieldBookFormat format, std::string_view bytes) {
  switch (format) {
    case FieldBookFormat::Gsi:
      return ReadGsi(bytes);
    case FieldBookFormat::Sdr33:
      return ReadSdr33(bytes);
    case FieldBookFormat::Rw5:
      return ReadRw5(bytes);
    case FieldBookFormat::Tsm:
      break;
  }
  return ReadTsmObservations(bytes);
}

const char* FieldBookFormatName(FieldBookFormat format) {
  switch (format) {
    case FieldBookFormat::Gsi:
      return "Leica GSI";
    case FieldBookFormat::Sdr33:
      return "Sokkia SDR33";
    case FieldBookFormat::Rw5:
      return "Carlson RW5";
    case FieldBookFormat::Tsm:
      break;
  }
  return "全站仪测量数据 (TSM)";
}

}  // namespace ostrel
