#pragma once
// The point record line: one point as a fixed-width GBK text line.
// Name in bytes 1-9, code 10-18, N 19-30, E 31-42, Z 43-54 (1-based), each
// value left-aligned and padded with spaces. This is the only place that
// knows the columns; every producer and consumer goes through it.
#include <string>
#include <string_view>

namespace ostrel {

// The most points one job holds (and a point file carries).
inline constexpr int kMaxPoints = 15999;

std::string BuildPointRecordLine(std::string_view name, std::string_view code,
                                 std::string_view n, std::string_view e,
                                 std::string_view z);

// Each reader cuts its fixed read range (the part of it that exists) and
// trims it. No validation: a short or blank line gives empty fields.
std::string RecordLineName(std::string_view line);  // bytes 1-8
std::string RecordLineCode(std::string_view line);  // bytes 10-17
std::string RecordLineN(std::string_view line);     // bytes 19-29
std::string RecordLineE(std::string_view line);     // bytes 31-41
std::string RecordLineZ(std::string_view line);     // bytes 43-53

// The five fields as the readers above give them, as views into the line.
struct RecordLineFields {
  std::string_view name, code, n, e, z;
};
RecordLineFields ReadRecordLineFields(std::string_view line);

}  // namespace ostrel
