#include "document/export_command.h"

#include <optional>
#include <vector>

#include "base/point_record_line.h"
#include "base/gbk.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "base/progress.h"
#include "exchange/instrument_points.h"
#include "rawdata/polar_list.h"
#include "rawdata/raw_listing.h"

namespace ostrel {

namespace {

// How many point names the DXF question lists before it only counts the rest.
constexpr std::size_t kNamesShown = 20;

// The formats that cannot hold some points, and the word for their file
// in the question; nothing for those that write every point.
std::optional<std::string_view> FileWordOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Dxf:
    case ExportFormat::DxfHeader:
      return "DXF";
    case ExportFormat::LandXml:
      return "LandXML";
    case ExportFormat::Gsi16:
      return "GSI-16";
    case ExportFormat::Sdr33:
      return "SDR33";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<std::string> PointsWithoutNumberCoordinates(const std::vector<std::string>& lines) {
  return PointsFormatCannotWrite(lines, ExportFormat::Dxf);
}

std::vector<std::string> PointsFormatCannotWrite(const std::vector<std::string>& lines,
                                                 ExportFormat format) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (!FormatCanWrite(format, line)) names.push_back(RecordLineName(line));
  }
  return names;
}

std::string DxfLeaveOutQuestion(const std::vector<std::string>& names) {
  return LeaveOutQuestion(names, ExportFormat::Dxf);
}

std::string LeaveOutQuestion(const std::vector<std::string>& names, ExportFormat format) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    if (i > 0) list += "、";
    list += GbkToUtf8(names[i]);
  }
  if (names.size() > kNamesShown) list += " 等 " + std::to_string(names.size()) + " 个点";
  const std::string word(FileWordOf(format).value_or("DXF"));
  const bool instrument = format == ExportFormat::Gsi16 || format == ExportFormat::Sdr33;
  return std::string(instrument ? "下列点的坐标不是数值或超出该格式的位数" : "下列点的坐标不是数值") +
         "，不能写入 " + word + " 文件：\n" + list +
         "\n是否略去这些点，导出其余的点？选“否”则不导出。";
}

std::vector<std::string> InstrumentTextChanges(const std::vector<std::string>& lines) {
  std::vector<std::string> changes;
  for (const std::string& line : lines) {
    const RecordLineFields f = ReadRecordLineFields(line);
    const std::string name = InstrumentText(f.name);
    const std::string code = InstrumentText(f.code);
    if (name == f.name && code == f.code) continue;
    std::string change = GbkToUtf8(f.name);
    if (!f.code.empty()) change += "（" + GbkToUtf8(f.code) + "）";
    change += " → " + name;
    if (!code.empty()) change += "（" + code + "）";
    changes.push_back(std::move(change));
  }
  return changes;
}

std::string InstrumentTextMessage(const std::vector<std::string>& changes) {
  std::string list;
  for (std::size_t i = 0; i < changes.size() && i < kNamesShown; ++i) list += "\n" + changes[i];
  if (changes.size() > kNamesShown) list += "\n等 " + std::to_string(changes.size()) + " 个点";
  return "仪器只能显示英文字母、数字和符号：下列点号或特征码中的汉字、空格等字符已写为 _，"
         "在仪器上请按右边的点号查找：" + list;
}

UserDefinedFormat ExportUserFormat(const SettingsDirs& dirs) {
  UserDefinedFormat user;
  if (!ReadUserDefinedFormat(user, dirs)) user = ExportFallbackFormat();
  return user;
}

bool ChooseAndExport(Job& job, JobPrompts& prompts, const SettingsDirs& dirs) {
  if (!job.PointMode && job.HasRawData) {
    const std::optional<std::string> path = prompts.ChoosePolarExportFile();
    if (!path) return false;
    Progress* progress = prompts.WorkProgress();
    ProgressScope scope(progress);
    ExportPolarListFile(job, *path, progress);
    return true;
  }

  // Exactly the filled rows, in table order, whatever the dialog's outcome.
  BuildLinesFromTable(job, prompts);
  const UserDefinedFormat user = ExportUserFormat(dirs);
  const std::optional<ExportChoice> choice = prompts.ChooseExportFile(user);
  if (!choice) return false;
  NonNumberPoints nonNumbers = NonNumberPoints::LeaveOut;
  if (FileWordOf(choice->format)) {
    const std::vector<std::string> unfit = PointsFormatCannotWrite(job.JobLines, choice->format);
    if (!unfit.empty() && !prompts.AskYesNo(LeaveOutQuestion(unfit, choice->format),
                                            kWarningCaption, MessageIcon::Warning)) {
      nonNumbers = NonNumberPoints::WriteNothing;
    }
  }
  if (!ExportPointsFile(job.JobLines, choice->path, choice->format, user, nonNumbers)) return false;
  if (choice->format == ExportFormat::Gsi16 || choice->format == ExportFormat::Sdr33) {
    std::vector<std::string> written;
    for (const std::string& line : job.JobLines) {
      if (FormatCanWrite(choice->format, line)) written.push_back(line);
    }
    const std::vector<std::string> changes = InstrumentTextChanges(written);
    if (!changes.empty()) {
      prompts.ShowMessage(InstrumentTextMessage(changes), kInfoCaption, MessageIcon::Information);
    }
  }
  return true;
}

bool ChooseAndExport(Job& job, JobPrompts& prompts) {
  return ChooseAndExport(job, prompts, DefaultSettingsDirs());
}

bool ExportPointsFile(const std::vector<std::string>& lines, const std::string& path,
                      ExportFormat format, const UserDefinedFormat& user,
                      NonNumberPoints nonNumbers) {
  if (FileWordOf(format)) {
    const std::vector<std::string> unfit = PointsFormatCannotWrite(lines, format);
    if (!unfit.empty()) {
      if (nonNumbers == NonNumberPoints::WriteNothing) return false;
      std::vector<std::string> numbered;
      numbered.reserve(lines.size() - unfit.size());
      for (const std::string& line : lines) {
        if (FormatCanWrite(format, line)) numbered.push_back(line);
      }
      WriteFileSafely(path, BuildExportFile(numbered, format, user));
      return true;
    }
  }
  // The whole file is built first and then replaces the old one in one
  // step: no old bytes survive, and a failed write leaves the old file.
  WriteFileSafely(path, BuildExportFile(lines, format, user));
  return true;
}

void ExportPolarListFile(const Job& job, const std::string& path, Progress* progress) {
  // Written as it is made: the list may be many times the size of the raw
  // data. Cancelled, the temporary file goes and the old file stays.
  const std::size_t blocks = job.RawStream.size() / kRawBlockSize;
  StartProgress(progress, "正在生成极坐标表：记录", blocks);
  LineFileWriter writer(path);
  ForEachPolarLine(job.RawStream, job.RawSettings, [&](std::string_view line) { writer.Line(line); },
                   false, progress);
  StepProgress(progress, blocks);  // a cancel at the last moment still leaves the old file
  writer.Commit();
}

}  // namespace ostrel
