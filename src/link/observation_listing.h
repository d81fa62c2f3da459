#pragma once
// The readable listing of received measurement records: each accepted
// observation record appends a separator line and its labelled lines (GBK)
// to the job's lines, in order of arrival. Raw blocks are listed elsewhere.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The line that starts every entry: 60 '-'.
inline constexpr std::string_view kListingSeparator =
    "------------------------------------------------------------";

// Each takes the accepted payload of its kind (the coded 0xAF record, or a
// text record read up to its first zero byte) and appends its lines.
void ListObservationRecord(std::string_view payload, std::vector<std::string>& lines);    // 0xAF
void ListTargetCoordRecord(std::string_view payload, std::vector<std::string>& lines);    // 0xA0
void ListAngleDistanceRecord(std::string_view payload, std::vector<std::string>& lines);  // 0xA1
void ListAngleRecord(std::string_view payload, std::vector<std::string>& lines);          // 0xA2
void ListStationRecord(std::string_view payload, std::vector<std::string>& lines);        // 0xA3

}  // namespace ostrel
