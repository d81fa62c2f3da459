#include "base/point_record_line.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "base/number_text.h"

namespace ostrel {

namespace {

// A field is filled when something other than blanks and control bytes
// is in it.
bool HasContent(std::string_view field) {
  for (const char c : field) {
    if (static_cast<unsigned char>(c) > 32) return true;
  }
  return false;
}

// Field read ranges as (0-based first byte, width).
std::string_view FieldView(std::string_view line, std::size_t first, std::size_t width) {
  if (first >= line.size()) return {};
  return TrimView(line.substr(first, width));
}

std::string ReadField(std::string_view line, std::size_t first, std::size_t width) {
  return std::string(FieldView(line, first, width));
}

std::size_t PaddedSize(std::string_view value, std::size_t width) {
  return value.size() < width ? width : value.size();
}

std::size_t RecordLineSize(std::string_view name, std::string_view code, std::string_view n,
                           std::string_view e, std::string_view z) {
  return PaddedSize(name, 9) + PaddedSize(code, 9) + PaddedSize(n, 12) + PaddedSize(e, 12) +
         PaddedSize(z, 12);
}

// Copies the values into `at`, which holds RecordLineSize spaces. A value
// wider than its column pushes the rest along.
void PutRecordFields(char* at, std::string_view name, std::string_view code, std::string_view n,
                     std::string_view e, std::string_view z) {
  const auto put = [&](std::string_view value, std::size_t width) {
    if (!value.empty()) std::memcpy(at, value.data(), value.size());
    at += PaddedSize(value, width);
  };
  put(name, 9);
  put(code, 9);
  put(n, 12);
  put(e, 12);
  put(z, 12);
}

}  // namespace

std::string BuildPointRecordLine(std::string_view name, std::string_view code,
                                 std::string_view n, std::string_view e,
                                 std::string_view z) {
  std::string line(RecordLineSize(name, code, n, e, z), ' ');
  PutRecordFields(line.data(), name, code, n, e, z);
  return line;
}

std::string RecordLineName(std::string_view line) { return ReadField(line, 0, 8); }
std::string RecordLineCode(std::string_view line) { return ReadField(line, 9, 8); }
std::string RecordLineN(std::string_view line) { return ReadField(line, 18, 11); }
std::string RecordLineE(std::string_view line) { return ReadField(line, 30, 11); }
std::string RecordLineZ(std::string_view line) { return ReadField(line, 42, 11); }

RecordLineFields ReadRecordLineFields(std::string_view line) {
  return {FieldView(line, 0, 8), FieldView(line, 9, 8), FieldView(line, 18, 11),
          FieldView(line, 30, 11), FieldView(line, 42, 11)};
}

bool IsFilledPoint(const RecordLineFields& fields) {
  return HasContent(fields.name) && HasContent(fields.n) && HasContent(fields.e);
}

std::optional<std::string> KeptPointRecordLine(const RecordLineFields& fields) {
  if (!IsFilledPoint(fields)) return std::nullopt;
  constexpr std::string_view kEmptyZ = "0.000";
  return BuildPointRecordLine(fields.name, fields.code, FitNumberText(fields.n, kNumberFieldWidth),
                              FitNumberText(fields.e, kNumberFieldWidth),
                              FitNumberText(fields.z.empty() ? kEmptyZ : fields.z, kNumberFieldWidth));
}

std::vector<std::string> NormalisePointLines(const std::vector<std::string>& lines) {
  const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(kMaxPoints));
  std::vector<std::string> kept;
  kept.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<std::string> line = KeptPointRecordLine(ReadRecordLineFields(lines[i]));
    if (line) kept.push_back(std::move(*line));
  }
  return kept;
}

}  // namespace ostrel
