#include "exchange/instrument_points.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "base/line_file.h"
#include "base/platform.h"
#include "base/point_record_line.h"
#include "exchange/data_format.h"
#include "exchange/decimal_text.h"

namespace ostrel {

namespace {

constexpr std::size_t kGsi16DataWidth = 16;
constexpr std::size_t kSdr33FieldWidth = 16;

// ---- GSI-16 ----

struct Gsi16Number {
  char units = '0';
  bool negative = false;
  std::string digits;  // whole units of `units`, without leading zeros
};

// The coarsest of the metre units (1 mm, 1/10 mm, 1/100 mm) that holds the
// value's decimals; past 1/100 mm it is rounded.
std::optional<Gsi16Number> Gsi16Coordinate(std::string_view text) {
  const std::optional<DecimalText> d = ReadDecimalText(text);
  if (!d) return std::nullopt;
  int scale = 3;
  char units = '0';
  if (d->scale == 4) {
    scale = 4;
    units = '6';
  } else if (d->scale >= 5) {
    scale = 5;
    units = '8';
  }
  const DecimalText whole = RoundedDecimal(*d, scale);
  if (whole.digits.size() > kGsi16DataWidth) return std::nullopt;
  return Gsi16Number{units, whole.negative, whole.digits};
}

void AppendGsi16TextWord(std::string& out, std::string_view index, std::string_view text) {
  const std::string ascii = InstrumentText(text).substr(0, kGsi16DataWidth);
  out += index;
  out += "....+";
  out.append(kGsi16DataWidth - ascii.size(), '0');
  out += ascii;
  out += ' ';
}

void AppendGsi16CoordinateWord(std::string& out, std::string_view index, const Gsi16Number& number) {
  out += index;
  out += "..1";
  out += number.units;
  out += number.negative ? '-' : '+';
  out.append(kGsi16DataWidth - number.digits.size(), '0');
  out += number.digits;
  out += ' ';
}

// ---- SDR33 ----

// The value as SDR33 writes a number: sign only when negative, the whole
// part, a point and the decimals (at least three).
std::optional<std::string> Sdr33Number(std::string_view text) {
  const std::optional<DecimalText> read = ReadDecimalText(text);
  if (!read) return std::nullopt;
  const std::string out = DecimalString(RoundedDecimal(*read, std::max(read->scale, 3)));
  if (out.size() > kSdr33FieldWidth) return std::nullopt;
  return out;
}

std::string LeftAligned(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.append(width - out.size(), ' ');
  return out;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.insert(0, width - out.size(), ' ');
  return out;
}

}  // namespace

std::string InstrumentText(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    if (c >= '!' && c <= '~') {
      out += static_cast<char>(c);
      continue;
    }
    // A GBK lead byte takes its trail byte with it: one character, one '_'.
    if (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) {
      const auto trail = static_cast<unsigned char>(gbk[i + 1]);
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ++i;
    }
    out += '_';
  }
  return out;
}

bool FitsGsi16(std::string_view line) {
  const RecordLineFields f = ReadRecordLineFields(line);
  return !f.n.empty() && !f.e.empty() && Gsi16Coordinate(f.n) && Gsi16Coordinate(f.e) &&
         Gsi16Coordinate(f.z);
}

bool FitsSdr33(std::string_view line) {
  const RecordLineFields f = ReadRecordLineFields(line);
  return !f.n.empty() && !f.e.empty() && Sdr33Number(f.n) && Sdr33Number(f.e) && Sdr33Number(f.z);
}

std::string FormatGsi16Block(std::string_view line) {
  const RecordLineFields f = ReadRecordLineFields(line);
  std::string out = "*";
  AppendGsi16TextWord(out, "11", f.name);
  if (!f.code.empty()) AppendGsi16TextWord(out, "71", f.code);
  const std::array<std::pair<std::string_view, std::string_view>, 3> words{
      {{"81", f.e}, {"82", f.n}, {"83", f.z}}};
  for (const auto& [index, text] : words) {
    AppendGsi16CoordinateWord(out, index, Gsi16Coordinate(text).value_or(Gsi16Number{}));
  }
  return out;
}

std::string BuildGsi16File(const std::vector<std::string>& lines) {
  std::string out;
  out.reserve(lines.size() * 128);
  for (const std::string& line : lines) AppendLineCrLf(out, FormatGsi16Block(line));
  return out;
}

std::string Sdr33Header(std::string_view stamp) {
  // Version, four unused bytes, the stamp, then the units: angles in
  // degrees, distances in metres, pressure in mmHg, temperature in
  // Celsius, coordinates N E Z, and the last byte unused.
  return "00NM" + LeftAligned("SDR33 V04-04.02", 16) + "0000" + LeftAligned(stamp, 16) + "111111";
}

std::string Sdr33StampNow() {
  static constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::time_t now = std::time(nullptr);
  const std::tm local = platform::LocalTime(now);
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d", local.tm_mday,
                kMonths[static_cast<std::size_t>(local.tm_mon) % 12], local.tm_year % 100, local.tm_hour,
                local.tm_min);
  return text;
}

std::string FormatSdr33Record(std::string_view line) {
  const RecordLineFields f = ReadRecordLineFields(line);
  std::string out = "08KI";
  out += RightAligned(InstrumentText(f.name), kSdr33FieldWidth);
  for (std::string_view value : {f.n, f.e, f.z}) {
    out += LeftAligned(Sdr33Number(value).value_or("0.000"), kSdr33FieldWidth);
  }
  out += LeftAligned(InstrumentText(f.code), kSdr33FieldWidth);
  return out;
}

std::string BuildSdr33File(const std::vector<std::string>& lines, std::string_view stamp) {
  std::string out;
  out.reserve(lines.size() * 90 + 64);
  AppendLineCrLf(out, Sdr33Header(stamp));
  for (const std::string& line : lines) AppendLineCrLf(out, FormatSdr33Record(line));
  return out;
}

}  // namespace ostrel
