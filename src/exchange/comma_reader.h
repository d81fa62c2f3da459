#pragma once
// The readers of the comma-separated point files: .pts, SV300 and CASS5.X.
// Every line reader returns a point record line (GBK); coordinates stay
// texts (base/comma_fields.h splits the line).
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/comma_fields.h"

namespace ostrel {

inline constexpr CommaFieldTable kPtsTable{
    {8, 11, 11, 11, 8},
    {kFieldName, kFieldE, kFieldN, kFieldZ, kFieldCode},
    false};
inline constexpr CommaFieldTable kSv300Table{
    {8, 8, 11, 11, 11},
    {kFieldName, kFieldCode, kFieldN, kFieldE, kFieldZ},
    true};
inline constexpr CommaFieldTable kCassTable{
    {8, 8, 11, 11, 11},
    {kFieldName, kFieldCode, kFieldE, kFieldN, kFieldZ},
    true};

// name, E, N, Z, code; the tail is not range-checked.
std::string ParsePtsLine(std::string_view line);

// What ParseSv300Line throws for a line without any comma. what() is a UTF-8
// sentence; line() holds the offending line as it stood (GBK bytes).
class Sv300LineError : public std::runtime_error {
 public:
  explicit Sv300LineError(std::string line);
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

// sequence number, name, code, N, E, Z: everything up to and including the
// first comma is skipped. Throws Sv300LineError when the line has no comma.
std::string ParseSv300Line(std::string_view line);

// name, code, E, N, Z.
std::string ParseCassLine(std::string_view line);

}  // namespace ostrel
