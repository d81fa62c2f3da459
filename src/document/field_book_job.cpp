#include "document/field_book_job.h"

#include <cstdio>
#include <string_view>

#include "base/gbk.h"
#include "base/line_file.h"
#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "document/import_command.h"
#include "observations/field_book_reader.h"

namespace ostrel {

namespace {

// The bytes a name or code takes in a point record line.
constexpr std::size_t kTextBytes = 8;

std::string DescribeError(const std::string& path, FieldBookFormat format, const FieldBookError& e) {
  const char* unit = format == FieldBookFormat::Tsm ? " 块: " : " 行: ";
  return "文件 \"" + path + "\" 第 " + std::to_string(e.line) + unit + e.reason;
}

// Whether `bytes` hold non-ASCII text that is all well-formed UTF-8.
bool LooksUtf8(std::string_view bytes) {
  bool wide = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    wide = true;
    i += extra + 1;
  }
  return wide;
}

void ToGbk(std::string& text) { text = Utf8ToGbk(text); }

void BookToGbk(FieldBook& book) {
  for (cogo::StationSetup& s : book.stations) {
    ToGbk(s.name);
    ToGbk(s.code);
    for (cogo::Backsight& b : s.backsights) ToGbk(b.name);
    for (cogo::Pointing& p : s.pointings) {
      ToGbk(p.target);
      ToGbk(p.code);
    }
  }
  for (KnownPoint& p : book.points) {
    ToGbk(p.name);
    ToGbk(p.code);
  }
}

// `gbk` cut to the record line's bytes, never half a character.
std::string Cut(const std::string& gbk, bool& cut) {
  if (gbk.size() <= kTextBytes) return gbk;
  std::size_t end = 0;
  while (end < gbk.size()) {
    const std::size_t step = static_cast<unsigned char>(gbk[end]) >= 0x81 ? 2 : 1;
    if (end + step > kTextBytes) break;
    end += step;
  }
  cut = true;
  return gbk.substr(0, end);
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  // A value that rounds to zero is written without a sign.
  const std::string s = text;
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) return s.substr(1);
  return s;
}

void AddPoint(FieldBookPoints& out, const std::string& name, const std::string& code,
              const cogo::Position& p) {
  if (out.lines.size() >= static_cast<std::size_t>(kMaxPoints)) {
    ++out.beyondLimit;
    return;
  }
  bool nameCut = false, codeCut = false;
  const std::string n = Cut(name, nameCut);
  const std::string c = Cut(code, codeCut);
  if (nameCut || codeCut) {
    out.shortened.push_back(nameCut ? GbkToUtf8(name) : GbkToUtf8(name) + " (" + GbkToUtf8(code) + ")");
  }
  out.lines.push_back(BuildPointRecordLine(n, c, Number(p.n), Number(p.e), p.hasZ ? Number(p.z) : ""));
}

}  // namespace

FieldBookFileError::FieldBookFileError(const std::string& path, FieldBookFormat format,
                                       const FieldBookError& error)
    : std::runtime_error(DescribeError(path, format, error)), line_(error.line) {}

FieldBook ReadFieldBookFile(const std::string& path, FieldBookFormat format) {
  std::string bytes = ReadFileBytes(path);
  bool utf8 = false;
  if (format != FieldBookFormat::Tsm) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
      bytes.erase(0, kUtf8ByteOrderMark.size());
      utf8 = true;
    } else {
      utf8 = LooksUtf8(bytes);
    }
  }
  FieldBookRead read = ReadFieldBook(format, bytes);
  if (read.error) throw FieldBookFileError(path, format, *read.error);
  if (utf8) BookToGbk(read.book);
  return std::move(read.book);
}

FieldBookPoints KnownPointLines(const FieldBook& book) {
  FieldBookPoints out;
  for (const KnownPoint& p : book.points) AddPoint(out, p.name, p.code, p.position);
  return out;
}

FieldBookPoints ComputedPointLines(const cogo::Computation& computation) {
  FieldBookPoints out;
  for (const cogo::FinalPoint& p : computation.points) AddPoint(out, p.name, p.code, p.position);
  return out;
}

void TellFieldBookPoints(const FieldBookPoints& points, JobMessages& messages,
                         const std::string& source) {
  if (!points.shortened.empty()) {
    std::string list;
    for (std::size_t i = 0; i < points.shortened.size() && i < 20; ++i) {
      if (i > 0) list += "、";
      list += points.shortened[i];
    }
    if (points.shortened.size() > 20) list += " 等 " + std::to_string(points.shortened.size()) + " 个";
    messages.ShowMessage("下列点的点号或特征码超过 8 个字节，已截短：" + list, kWarningCaption,
                         MessageIcon::Warning);
  }
  if (points.beyondLimit > 0) messages.PointsLeftOut(source, points.beyondLimit);
}

void ImportFieldBookFile(Job& job, JobMessages& messages, const std::string& path,
                         FieldBookFormat format) {
  try {
    ClearTable(job);
    const FieldBookPoints points = KnownPointLines(ReadFieldBookFile(path, format));
    job.JobLines = points.lines;
    LoadLinesIntoTable(job, messages);
    job.Panels[1] = kPointTotalLabel + std::to_string(job.JobLines.size());
    SetCurrentCell(job, kColName, 1);
    job.Untitled = true;
    job.Modified = true;
    TellFieldBookPoints(points, messages, path);
  } catch (const std::exception&) {
    messages.ShowMessage(kImportErrorMessage, kWarningCaption, MessageIcon::Warning);
    throw;
  }
}

}  // namespace ostrel
