#include "document/export_command.h"

#include <stdexcept>
#include <vector>

#include "base/string_func.h"
#include "base/gbk.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "rawdata/polar_list.h"

namespace ostrel {

namespace {

// How many point names the DXF question lists before it only counts the rest.
constexpr std::size_t kNamesShown = 20;

// The polar-coordinate list of the job's raw blocks, after its own dialog.
bool ExportPolarList(Job& job, JobPrompts& prompts) {
  const std::optional<FileChoice> choice = prompts.ChooseSaveFile(PolarExportDialogRequest());
  if (!choice) return false;
  std::vector<std::string> list;
  BuildPolarList(job.RawStream, job.RawSettings, list);
  WriteLineFile(choice->path, list);
  return true;
}

}  // namespace

FileDialogRequest ExportDialogRequest(const UserDefinedFormat& user) {
  FileDialogRequest request;
  request.title = kExportDialogTitle;
  request.filter = kExportFilter;
  request.defaultExtension = kExportDefaultExtension;
  request.filter += "|";
  request.filter += GbkToUtf8(user.FormatName);
  request.filter += kUserFormatEntrySuffix;
  request.filter += "|";
  if (user.FileExt.empty()) {
    request.filter += "*.*";
    request.defaultExtension.clear();
  } else {
    request.filter += "*." + GbkToUtf8(user.FileExt);
  }
  request.filter += "|";
  request.filter += kDxfHeaderFilterEntry;
  request.confirmOverwrite = true;
  return request;
}

FileDialogRequest PolarExportDialogRequest() {
  FileDialogRequest request;
  request.title = kExportDialogTitle;
  request.filter = kPolarExportFilter;
  request.defaultExtension = kPolarExportDefaultExtension;
  request.confirmOverwrite = true;
  return request;
}

std::optional<ExportFormat> ExportFormatOfEntry(int filterIndex) {
  if (filterIndex < static_cast<int>(ExportFormat::Pts) ||
      filterIndex > static_cast<int>(ExportFormat::DxfHeader)) {
    return std::nullopt;
  }
  return static_cast<ExportFormat>(filterIndex);
}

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

bool MenuJobExportClick(Job& job, JobPrompts& prompts, const SettingsDirs& dirs) {
  if (!job.PointMode && job.HasRawData) return ExportPolarList(job, prompts);

  // Exactly the filled rows, in table order, whatever the dialog's outcome.
  BuildLinesFromTable(job, prompts);
  UserDefinedFormat user;
  if (!ReadUserDefinedFormat(user, dirs)) user = ExportFallbackFormat();

  const std::optional<FileChoice> choice = prompts.ChooseSaveFile(ExportDialogRequest(user));
  if (!choice) return false;
  const std::optional<ExportFormat> format = ExportFormatOfEntry(choice->filterIndex);
  if (!format) {
    throw std::invalid_argument("导出格式编号无效: " + std::to_string(choice->filterIndex));
  }
  if (*format == ExportFormat::Dxf || *format == ExportFormat::DxfHeader) {
    const std::vector<std::string> unfit = PointsWithoutNumberCoordinates(job.JobLines);
    if (!unfit.empty()) {
      if (!prompts.AskYesNo(DxfLeaveOutQuestion(unfit), kWarningCaption, MessageIcon::Warning)) {
        return false;
      }
      std::vector<std::string> numbered;
      numbered.reserve(job.JobLines.size() - unfit.size());
      for (const std::string& line : job.JobLines) {
        if (HasNumberCoordinates(line)) numbered.push_back(line);
      }
      WriteFileSafely(choice->path, BuildExportFile(numbered, *format, user));
      return true;
    }
  }
  // The whole file is built first and then replaces the old one in one
  // step: no old bytes survive, and a failed write leaves the old file.
  WriteFileSafely(choice->path, BuildExportFile(job.JobLines, *format, user));
  return true;
}

bool MenuJobExportClick(Job& job, JobPrompts& prompts) {
  return MenuJobExportClick(job, prompts, DefaultSettingsDirs());
}

}  // namespace ostrel
