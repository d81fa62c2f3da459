#include "document/export_command.h"

#include <optional>
#include <vector>

#include "base/point_record_line.h"
#include "base/gbk.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "base/progress.h"
#include "rawdata/polar_list.h"
#include "rawdata/raw_listing.h"

namespace ostrel {

namespace {

// How many point names the DXF question lists before it only counts the rest.
constexpr std::size_t kNamesShown = 20;

bool IsDxf(ExportFormat format) {
  return format == ExportFormat::Dxf || format == ExportFormat::DxfHeader;
}

}  // namespace

std::vector<std::string> PointsWithoutNumberCoordinates(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (!HasNumberCoordinates(line)) names.push_back(RecordLineName(line));
  }
  return names;
}

std::string DxfLeaveOutQuestion(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    if (i > 0) list += "、";
    list += GbkToUtf8(names[i]);
  }
  if (names.size() > kNamesShown) list += " 等 " + std::to_string(names.size()) + " 个点";
  return "下列点的坐标不是数值，不能写入 DXF 文件：\n" + list +
         "\n是否略去这些点，导出其余的点？选“否”则不导出。";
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
  if (IsDxf(choice->format)) {
    const std::vector<std::string> unfit = PointsWithoutNumberCoordinates(job.JobLines);
    if (!unfit.empty() &&
        !prompts.AskYesNo(DxfLeaveOutQuestion(unfit), kWarningCaption, MessageIcon::Warning)) {
      nonNumbers = NonNumberPoints::WriteNothing;
    }
  }
  return ExportPointsFile(job.JobLines, choice->path, choice->format, user, nonNumbers);
}

bool ChooseAndExport(Job& job, JobPrompts& prompts) {
  return ChooseAndExport(job, prompts, DefaultSettingsDirs());
}

bool ExportPointsFile(const std::vector<std::string>& lines, const std::string& path,
                      ExportFormat format, const UserDefinedFormat& user,
                      NonNumberPoints nonNumbers) {
  if (IsDxf(format)) {
    const std::vector<std::string> unfit = PointsWithoutNumberCoordinates(lines);
    if (!unfit.empty()) {
      if (nonNumbers == NonNumberPoints::WriteNothing) return false;
      std::vector<std::string> numbered;
      numbered.reserve(lines.size() - unfit.size());
      for (const std::string& line : lines) {
        if (HasNumberCoordinates(line)) numbered.push_back(line);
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
