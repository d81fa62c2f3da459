#include "document/import_command.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "document/job_commands.h"
#include "base/line_file.h"
#include "exchange/comma_reader.h"
#include "exchange/data_format.h"
#include "exchange/landxml.h"

namespace ostrel {

namespace {

std::string DescribeLine(const std::string& path, std::size_t lineNumber, const std::string& reason) {
  return "文件 \"" + path + "\" 第 " + std::to_string(lineNumber) + " 行: " + reason;
}

// How many line numbers the message lists before it only counts the rest.
constexpr std::size_t kLineNumbersShown = 20;

using LineReader = std::string (*)(std::string_view);

LineReader ReaderOf(ImportFormat format) {
  switch (format) {
    case ImportFormat::Pts:
      return &ParsePtsLine;
    case ImportFormat::Sv300:
      return &ParseSv300Line;
    case ImportFormat::Cass:
      return &ParseCassLine;
    case ImportFormat::Csv:
      return &ParseCsvLine;
    case ImportFormat::Scs2002:
    case ImportFormat::LandXml:
      break;
  }
  return nullptr;
}

// The file's lines, without a UTF-8 byte order mark at its start: that mark
// says the file is UTF-8, whose Chinese names come out garbled when read as
// GBK, so the user is told.
std::vector<std::string> ReadImportLines(JobMessages& messages, const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    bytes.erase(0, kUtf8ByteOrderMark.size());
    messages.ShowMessage(Utf8InputWarning(path), kWarningCaption, MessageIcon::Warning);
  }
  return SplitLines(bytes);
}

// Import's reading: `path` read as `format` into `lines`. A refused
// SCS2002 file shows the format warning and leaves `lines` alone. Line by
// line in place: a failure leaves the first lines converted and the rest
// as the file had them. Points past the limit are told (PointsLeftOut).
// Any exception leaves here.
ImportResult ReadLines(std::vector<std::string>& lines, JobMessages& messages,
                       const std::string& path, ImportFormat format) {
  if (format == ImportFormat::Scs2002) {
    const std::vector<std::string> fileLines = ReadImportLines(messages, path);
    std::optional<std::vector<std::string>> points = ReadScs2002Lines(fileLines);
    if (!points) {
      messages.ShowMessage(kImportFormatMismatchMessage, kWarningCaption, MessageIcon::Warning);
      return ImportResult::Refused;
    }
    // The reader keeps the first 15999 of the file's groups of five lines.
    const std::size_t groups = (fileLines.size() - 2) / 5;
    if (groups > points->size()) messages.PointsLeftOut(path, groups - points->size());
    lines = std::move(*points);
    return ImportResult::Imported;
  }
  if (format == ImportFormat::LandXml) {
    // A UTF-8 file by nature: its byte order mark, if any, is the XML
    // reader's business, and says nothing the user must be told.
    std::optional<LandXmlPoints> points;
    try {
      points = ReadLandXmlPoints(ReadFileBytes(path));
    } catch (const LandXmlError& e) {
      if (e.Line() == 0) throw std::runtime_error("文件 \"" + path + "\": " + e.what());
      throw ImportLineError(path, e.Line(), e.what());
    }
    if (!points) {
      messages.ShowMessage(kImportFormatMismatchMessage, kWarningCaption, MessageIcon::Warning);
      return ImportResult::Refused;
    }
    if (points->total > points->lines.size()) {
      messages.PointsLeftOut(path, points->total - points->lines.size());
    }
    lines = std::move(points->lines);
    return ImportResult::Imported;
  }
  const LineReader reader = ReaderOf(format);
  if (reader == nullptr) {
    throw std::invalid_argument("导入格式无效");
  }
  lines = ReadImportLines(messages, path);
  // A line past the limit is a point when the format reads it as one; a
  // line it cannot read at all counts too, as nothing says it is none.
  KeepPointLimit(lines, messages, path, [reader](std::string_view line) {
    try {
      return IsPointLine(reader(line));
    } catch (const std::exception&) {
      return true;
    }
  });
  for (std::size_t i = 0; i < lines.size(); ++i) {
    try {
      lines[i] = reader(lines[i]);
    } catch (const std::exception& e) {
      throw ImportLineError(path, i + 1, e.what());
    }
  }
  return ImportResult::Imported;
}

// The one message naming the lines whose coordinates are not numbers, if
// there are any.
void WarnOfNonNumberLines(JobMessages& messages, const std::vector<std::string>& lines,
                          ImportFormat format) {
  // The SCS2002 reader writes every coordinate as a number itself; the
  // LandXML reader refuses a point whose coordinates are not numbers.
  if (format == ImportFormat::Scs2002 || format == ImportFormat::LandXml) return;
  std::vector<std::size_t> lineNumbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!HasNumberCoordinates(lines[i])) lineNumbers.push_back(i + 1);
  }
  if (!lineNumbers.empty()) {
    messages.ShowMessage(NonNumberLinesMessage(lineNumbers), kWarningCaption, MessageIcon::Warning);
  }
}

// Runs an import's steps; a failure among them shows "导入错误！" and is
// thrown on.
template <typename Steps>
ImportResult ShowingImportError(JobMessages& messages, Steps&& steps) {
  try {
    return steps();
  } catch (const std::exception&) {
    messages.ShowMessage(kImportErrorMessage, kWarningCaption, MessageIcon::Warning);
    throw;
  }
}

}  // namespace

ImportLineError::ImportLineError(const std::string& path, std::size_t lineNumber,
                                 const std::string& reason)
    : std::runtime_error(DescribeLine(path, lineNumber, reason)), lineNumber_(lineNumber) {}

std::string Utf8InputWarning(const std::string& path) {
  return "文件 \"" + path +
         "\" 以 UTF-8 字节顺序标记开头，已去掉该标记。该文件的文字是 UTF-8 编码，而本程序按 GBK "
         "读取点号和特征码：其中的汉字导入后会显示为乱码。请先把文件另存为 GBK（ANSI）编码再导入。";
}

std::string NonNumberLinesMessage(const std::vector<std::size_t>& lineNumbers) {
  std::string list;
  for (std::size_t i = 0; i < lineNumbers.size() && i < kLineNumbersShown; ++i) {
    if (i > 0) list += "、";
    list += std::to_string(lineNumbers[i]);
  }
  std::string text = "下列行的坐标不是数值，已按原文导入：\n第 " + list + " 行";
  if (lineNumbers.size() > kLineNumbersShown) {
    text += " 等，共 " + std::to_string(lineNumbers.size()) + " 行";
  }
  return text;
}

ImportResult ImportPointLines(std::vector<std::string>& lines, JobMessages& messages,
                              const std::string& path, ImportFormat format) {
  return ShowingImportError(messages, [&] {
    const ImportResult result = ReadLines(lines, messages, path, format);
    if (result == ImportResult::Imported) WarnOfNonNumberLines(messages, lines, format);
    return result;
  });
}

ImportResult ImportFile(Job& job, JobMessages& messages, const std::string& path,
                        ImportFormat format) {
  return ShowingImportError(messages, [&] {
    ClearTable(job);
    const ImportResult result = ReadLines(job.JobLines, messages, path, format);
    if (result != ImportResult::Imported) return result;
    LoadLinesIntoTable(job, messages);
    job.Panels[1] = kPointTotalLabel + std::to_string(job.JobLines.size());
    SetCurrentCell(job, kColName, 1);
    job.Untitled = true;
    // The imported points are in the table only: closing or opening another
    // job must ask before they are thrown away.
    job.Modified = true;
    WarnOfNonNumberLines(messages, job.JobLines, format);
    return ImportResult::Imported;
  });
}

ImportResult ChooseAndImport(Job& job, JobPrompts& prompts) {
  if (!ConfirmSaveChanges(job, prompts)) return ImportResult::Cancelled;
  const std::optional<ImportChoice> choice = prompts.ChooseImportFile();
  if (!choice) return ImportResult::Cancelled;
  return ImportFile(job, prompts, choice->path, choice->format);
}

}  // namespace ostrel
