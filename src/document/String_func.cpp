#include "document/String_func.h"

#include "document/bytes.h"

namespace ostrel {

namespace {

void AppendPadded(std::string& out, std::string_view value, std::size_t width) {
  out.append(value);
  if (value.size() < width) out.append(width - value.size(), ' ');
}

// Field read ranges as (0-based first byte, width).
std::string ReadField(std::string_view line, std::size_t first, std::size_t width) {
  return Trim(SliceBytes(line, first, width));
}

}  // namespace

std::string BuildPointRecordLine(std::string_view name, std::string_view code,
                                 std::string_view n, std::string_view e,
                                 std::string_view z) {
  std::string line;
  line.reserve(54);
  AppendPadded(line, name, 9);
  AppendPadded(line, code, 9);
  AppendPadded(line, n, 12);
  AppendPadded(line, e, 12);
  AppendPadded(line, z, 12);
  return line;
}

std::string RecordLineName(std::string_view line) { return ReadField(line, 0, 8); }
std::string RecordLineCode(std::string_view line) { return ReadField(line, 9, 8); }
std::string RecordLineN(std::string_view line) { return ReadField(line, 18, 11); }
std::string RecordLineE(std::string_view line) { return ReadField(line, 30, 11); }
std::string RecordLineZ(std::string_view line) { return ReadField(line, 42, 11); }

}  // namespace ostrel
