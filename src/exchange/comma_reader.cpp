#include "exchange/comma_reader.h"

namespace ostrel {

std::string ParsePtsLine(std::string_view line) { return ParseCommaFields(line, kPtsTable); }

Sv300LineError::Sv300LineError(std::string line)
    : std::runtime_error("SV300 坐标文件中有一行没有逗号，无法读取。"), line_(std::move(line)) {}

std::string ParseSv300Line(std::string_view line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) throw Sv300LineError(std::string(line));
  return ParseCommaFields(line.substr(comma + 1), kSv300Table);
}

std::string ParseCassLine(std::string_view line) { return ParseCommaFields(line, kCassTable); }

}  // namespace ostrel
