#include "exchange/data_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/point_record_line.h"
#include "base/bytes.h"
#include "base/number_text.h"
#include "exchange/comma_reader.h"
#include "exchange/dxf_header.h"
#include "exchange/instrument_points.h"
#include "exchange/landxml.h"

namespace ostrel {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kTextWidth = 8;    // name and code
constexpr std::size_t kNumberWidth = 11;  // N, E and Z
constexpr std::string_view kZeroCoordinate = "0.000";

// The five fields of a record line, indexed by PointField, as views into
// the line: the writers copy each byte once, into their output.
std::array<std::string_view, 5> Fields(std::string_view line) {
  const RecordLineFields f = ReadRecordLineFields(line);
  return {f.name, f.n, f.e, f.z, f.code};
}

void AppendCommas(std::string& out, std::initializer_list<std::string_view> parts) {
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) out += ',';
    out += part;
    first = false;
  }
}

void AppendQuoted(std::string& out, std::string_view field) {
  out += '"';
  out += field;
  out += '"';
}

bool IsBlankByte(unsigned char c) { return c >= 1 && c <= 32; }

}  // namespace

// ---- Writers ----
// Each writer appends to the file being built; the Format functions give
// the same text on its own.

namespace {

void AppendPtsLine(std::string& out, std::string_view line) {
  const auto f = Fields(line);
  AppendCommas(out, {f[kFieldName], f[kFieldE], f[kFieldN], f[kFieldZ], f[kFieldCode]});
}

void AppendScs2002Group(std::string& out, std::string_view line) {
  const auto f = Fields(line);
  for (int field : {kFieldName, kFieldCode, kFieldN, kFieldE, kFieldZ}) {
    out += f[field];
    out += kCrLf;
  }
}

void AppendSv300Line(std::string& out, std::string_view line) {
  const auto f = Fields(line);
  AppendCommas(out, {f[kFieldName], f[kFieldCode], f[kFieldN], f[kFieldE], f[kFieldZ]});
}

void AppendCassLine(std::string& out, std::string_view line) {
  const auto f = Fields(line);
  AppendCommas(out, {f[kFieldName], f[kFieldCode], f[kFieldE], f[kFieldN], f[kFieldZ]});
}

void AppendCsvLine(std::string& out, std::string_view line) {
  const auto f = Fields(line);
  AppendQuoted(out, f[kFieldName]);
  out += ',';
  AppendQuoted(out, f[kFieldN]);
  out += ',';
  AppendQuoted(out, f[kFieldE]);
  out += ',';
  AppendQuoted(out, f[kFieldZ]);
  if (!f[kFieldCode].empty()) {
    out += ',';
    AppendQuoted(out, f[kFieldCode]);
  }
}

void AppendDxfCoordinates(std::string& out, const std::array<std::string_view, 5>& f) {
  out += "10\r\n";
  out += f[kFieldE];
  out += "\r\n20\r\n";
  out += f[kFieldN];
  out += "\r\n30\r\n";
  out += f[kFieldZ];
  out += "\r\n";
}

void AppendDxfPoint(std::string& out, std::string_view line, std::string_view textHeight) {
  const auto f = Fields(line);
  out += "0\r\nPOINT\r\n8\r\npoint\r\n";
  AppendDxfCoordinates(out, f);
  out += "0\r\nTEXT\r\n8\r\nPT#\r\n";
  AppendDxfCoordinates(out, f);
  out += "40\r\n";
  out += textHeight;
  out += "\r\n1\r\n";
  out += f[kFieldName];
}

}  // namespace

std::string FormatPtsLine(std::string_view line) {
  std::string out;
  AppendPtsLine(out, line);
  return out;
}

std::string FormatScs2002Group(std::string_view line) {
  std::string out;
  AppendScs2002Group(out, line);
  return out;
}

std::string FormatSv300Line(std::string_view line) {
  std::string out;
  AppendSv300Line(out, line);
  return out;
}

std::string FormatCassLine(std::string_view line) {
  std::string out;
  AppendCassLine(out, line);
  return out;
}

std::string FormatCsvLine(std::string_view line) {
  std::string out;
  AppendCsvLine(out, line);
  return out;
}

std::string FormatDxfPoint(std::string_view line) { return FormatDxfPoint(line, "0.2"); }

std::string FormatDxfPoint(std::string_view line, std::string_view textHeight) {
  std::string out;
  AppendDxfPoint(out, line, textHeight);
  return out;
}

std::string FormatUserDefinedLine(int sequence, std::string_view line,
                                  const UserDefinedFormat& format) {
  const auto f = Fields(line);
  // A stored order is always 0-4; anything else (only possible for a
  // format built in code) writes an empty field rather than failing.
  auto field = [&](int position) -> std::string_view {
    const int index = format.FieldOrder[static_cast<std::size_t>(position)];
    if (index < 0 || index >= static_cast<int>(f.size())) return {};
    return f[static_cast<std::size_t>(index)];
  };
  std::string out;
  if (format.AddSequence == 1) {
    out += std::to_string(sequence);
    out += ',';
  }
  AppendCommas(out, {field(0), field(1), field(2), field(3)});
  if (const std::string_view fifth = field(4); !fifth.empty()) {
    out += ',';
    out += fifth;
  }
  return out;
}

std::string BuildExportFile(const std::vector<std::string>& lines, ExportFormat format,
                            const UserDefinedFormat& user) {
  switch (format) {
    case ExportFormat::DxfHeader:
      return BuildDxfWithHeader(lines);
    case ExportFormat::LandXml:
      return BuildLandXmlFile(lines, LandXmlStampNow());
    case ExportFormat::Gsi16:
      return BuildGsi16File(lines);
    case ExportFormat::Sdr33:
      return BuildSdr33File(lines, Sdr33StampNow());
    default:
      break;
  }
  // Every writer appends to `out` directly. A point's fields come from its
  // line, so the lines' bytes (twice for DXF, which writes the coordinates
  // twice) and the format's own bytes per point bound the text: reserved
  // once, it is never moved.
  std::size_t lineBytes = 0;
  for (const std::string& line : lines) lineBytes += line.size();
  const bool dxf = format == ExportFormat::Dxf;
  std::string out;
  out.reserve((dxf ? 2 : 1) * lineBytes + lines.size() * (dxf ? 112 : 32) + 64);
  if (format == ExportFormat::Dxf) out += kDxfHead;
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& line = lines[i];
    const int sequence = static_cast<int>(i) + 1;
    switch (format) {
      case ExportFormat::Pts:
        AppendPtsLine(out, line);
        out += kCrLf;
        break;
      case ExportFormat::Scs2002: {
        if (i == 0) {
          out += std::to_string(count);
          out += kCrLf;
        }
        AppendScs2002Group(out, line);
        if (i + 1 == count) {
          // The file ends in a line "E" without a line end. Only the
          // group's own line end goes: the point keeps all five lines even
          // when its last value is empty, so the count line stays true.
          out.resize(out.size() - kCrLf.size());
          out += "\r\nE";
        }
        break;
      }
      case ExportFormat::Sv300:
        out += std::to_string(sequence);
        out += ',';
        AppendSv300Line(out, line);
        out += kCrLf;
        break;
      case ExportFormat::Cass:
        AppendCassLine(out, line);
        out += kCrLf;
        break;
      case ExportFormat::Csv:
        AppendCsvLine(out, line);
        out += kCrLf;
        break;
      case ExportFormat::Dxf:
        AppendDxfPoint(out, line, "0.2");
        out += kCrLf;
        break;
      case ExportFormat::UserDefined:
        out += FormatUserDefinedLine(sequence, line, user);
        out += kCrLf;
        break;
      case ExportFormat::DxfHeader:  // built whole above
      case ExportFormat::LandXml:
      case ExportFormat::Gsi16:
      case ExportFormat::Sdr33:
        break;
    }
  }
  if (format == ExportFormat::Dxf) out += kDxfTail;
  return out;
}

// ---- Coordinates that are numbers ----

bool IsCoordinateNumber(std::string_view text) {
  const std::optional<double> value = WholeNumberValue(text, kPlainNumber);
  return value && std::isfinite(*value);
}

bool HasNumberCoordinates(std::string_view line) {
  const std::string z = RecordLineZ(line);
  return IsCoordinateNumber(RecordLineN(line)) && IsCoordinateNumber(RecordLineE(line)) &&
         (z.empty() || IsCoordinateNumber(z));
}

bool FormatCanWrite(ExportFormat format, std::string_view line) {
  switch (format) {
    case ExportFormat::Dxf:
    case ExportFormat::DxfHeader:
    case ExportFormat::LandXml:
      return HasNumberCoordinates(line);
    case ExportFormat::Gsi16:
      return FitsGsi16(line);
    case ExportFormat::Sdr33:
      return FitsSdr33(line);
    default:
      return true;
  }
}

// ---- Readers ----

std::vector<std::string> SplitCsvFields(std::string_view line) {
  // A NUL byte ends the text, as it ends a C string.
  if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
    line = line.substr(0, nul);
  }
  std::vector<std::string> fields;
  fields.reserve(5);  // a point line's fields
  const std::size_t size = line.size();
  std::size_t pos = 0;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  auto skipBlanks = [&] {
    while (pos < size && IsBlankByte(at(pos))) ++pos;
  };
  skipBlanks();
  while (pos < size) {
    std::string field;
    if (line[pos] == '"') {
      ++pos;
      while (pos < size) {
        // The bytes up to the next quote in one go.
        const std::size_t quote = std::min(line.find('"', pos), size);
        field.append(line.substr(pos, quote - pos));
        pos = quote;
        if (pos == size) break;
        if (pos + 1 < size && line[pos + 1] == '"') {
          field += '"';
          pos += 2;
          continue;
        }
        ++pos;  // the closing quote
        break;
      }
    } else {
      const std::size_t start = pos;
      while (pos < size && line[pos] != ',' && at(pos) > 32) ++pos;
      field.assign(line.substr(start, pos - start));
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (pos < size && line[pos] == ',') {
      ++pos;
      skipBlanks();
    }
  }
  return fields;
}

std::string ParseCsvLine(std::string_view line) {
  const std::vector<std::string> fields = SplitCsvFields(line);
  // Field k of the line: name, N, E, Z, code.
  auto field = [&](std::size_t k) {
    return k < fields.size() ? TrimView(fields[k]) : std::string_view();
  };
  // A coordinate keeps its exponent when it is fitted into its width.
  auto coordinate = [&](std::size_t k) {
    const std::string_view value = field(k);
    return FitNumberText(value.empty() ? kZeroCoordinate : value, kNumberWidth);
  };
  return BuildPointRecordLine(field(0).substr(0, kTextWidth), field(4).substr(0, kTextWidth),
                              coordinate(1), coordinate(2), coordinate(3));
}

std::string Scs2002Coordinate(std::string_view text) {
  double value = LeadingNumberValue(text, kStrtodNumber);
  // Out of range, and "nan" (which is no coordinate either), read as 0.
  if (std::isnan(value) || value > kCoordinateMax || value < kCoordinateMin) value = 0.0;
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
  std::string out(buffer.data(), result.ptr);
  // A value that rounds to zero is written without a sign.
  if (out == "-0.000") out = std::string(kZeroCoordinate);
  return out;
}

std::optional<std::vector<std::string>> ReadScs2002Lines(const std::vector<std::string>& fileLines) {
  const std::size_t count = fileLines.size();
  if (count < 6 || count % 5 != 2) return std::nullopt;
  if (Trim(fileLines.back()) != "E") return std::nullopt;
  if (Trim(fileLines.front()) != std::to_string((count - 2) / 5)) return std::nullopt;

  std::vector<std::string> lines;
  const std::size_t points = std::min<std::size_t>((count - 2) / 5, kMaxPoints);
  lines.reserve(points);
  for (std::size_t p = 0; p < points; ++p) {
    const std::size_t first = 1 + 5 * p;
    lines.push_back(BuildPointRecordLine(CutBytes(Trim(fileLines[first]), kTextWidth),
                                         CutBytes(fileLines[first + 1], kTextWidth),
                                         CutBytes(Scs2002Coordinate(fileLines[first + 2]), kNumberWidth),
                                         CutBytes(Scs2002Coordinate(fileLines[first + 3]), kNumberWidth),
                                         CutBytes(Scs2002Coordinate(fileLines[first + 4]), kNumberWidth)));
  }
  return lines;
}

}  // namespace ostrel
