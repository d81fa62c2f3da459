#include "exchange/ExportCommand.h"

#include <stdexcept>
#include <vector>

#include "document/gbk.h"
#include "document/line_file.h"
#include "rawdata/PolarList.h"

namespace ostrel {

namespace {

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
  // The whole file is built first and then replaces the old one in one
  // step: no old bytes survive, and a failed write leaves the old file.
  WriteFileSafely(choice->path, BuildExportFile(job.JobLines, *format, user));
  return true;
}

bool MenuJobExportClick(Job& job, JobPrompts& prompts) {
  return MenuJobExportClick(job, prompts, DefaultSettingsDirs());
}

}  // namespace ostrel
