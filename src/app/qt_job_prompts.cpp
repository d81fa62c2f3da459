#include "app/qt_job_prompts.h"

#include <QFileDialog>
#include <stdexcept>
#include <utility>

#include "app/file_filters.h"
#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/settings_location.h"
#include "document/job_commands.h"

namespace ostrel {

std::optional<FileChoice> RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                                        bool save) {
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setWindowTitle(FromUtf8(request.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  // A name typed without an extension gets the one of the chosen entry
  // (the command's default extension while no entry names one).
  const QString fallback = PatternExtension(FromUtf8(request.defaultExtension));
  const std::string pairs = request.filter;
  auto suffixFor = [&dialog, pairs, fallback, filters](const QString& filter) {
    const QString ext = PatternExtension(PatternOfEntry(pairs, FilterEntryIndex(filters, filter)));
    dialog.setDefaultSuffix(ext.isEmpty() ? fallback : ext);
  };
  suffixFor(dialog.selectedNameFilter());
  const QMetaObject::Connection link =
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixFor);
  if (save) dialog.selectFile(FromUtf8(request.fileName));
  const int result = dialog.exec();
  QObject::disconnect(link);
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileChoice choice;
  choice.path = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  const int entry = FilterEntryIndex(filters, dialog.selectedNameFilter());
  choice.filterIndex = entry < 0 ? 1 : entry + 1;
  return choice;
}

SaveAnswer QtJobPrompts::AskSaveChanges() {
  switch (ShowMessageBox(&window_, FromUtf8(kSaveChangesQuestion), FromUtf8(kInfoCaption),
                         MessageIcon::Question,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return SaveAnswer::Yes;
    case QMessageBox::No:
      return SaveAnswer::No;
    default:
      return SaveAnswer::Cancel;
  }
}

// An installed program's dialogs follow the job: they open in the folder of
// its file, else where they were last.
static void StartInJobFolder(QFileDialog& dialog, const Job& job) {
  const QString folder = JobDialogFolder(job.JobFileName, job.Untitled);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
}

std::optional<FileChoice> QtJobPrompts::ChooseOpenFile(const FileDialogRequest& request) {
  StartInJobFolder(window_.OpenFileDialog(), window_.CurrentJob());
  return RunFileDialog(window_.OpenFileDialog(), request, false);
}

std::optional<FileChoice> QtJobPrompts::ChooseSaveFile(const FileDialogRequest& request) {
  StartInJobFolder(window_.SaveFileDialog(), window_.CurrentJob());
  return RunFileDialog(window_.SaveFileDialog(), request, true);
}

std::optional<std::string> QtJobPrompts::ChooseJobFile() {
  std::optional<FileChoice> choice = ChooseOpenFile(OpenDialogRequest());
  if (!choice) return std::nullopt;
  return std::move(choice->path);
}

std::optional<SaveAsChoice> QtJobPrompts::ChooseSaveAsFile(const std::vector<JobFileKind>& kinds,
                                                           std::string_view fileName) {
  std::optional<FileChoice> choice = ChooseSaveFile(SaveAsDialogRequest(kinds, fileName));
  if (!choice) return std::nullopt;
  return SaveAsChoice{std::move(choice->path), SaveAsKindOfEntry(kinds, choice->filterIndex)};
}

std::optional<ImportChoice> QtJobPrompts::ChooseImportFile() {
  std::optional<FileChoice> choice = ChooseOpenFile(ImportDialogRequest());
  if (!choice) return std::nullopt;
  const std::optional<ImportFormat> format = ImportFormatOfEntry(choice->filterIndex);
  if (!format) throw std::invalid_argument("导入格式编号无效: " + std::to_string(choice->filterIndex));
  return ImportChoice{std::move(choice->path), *format};
}

std::optional<ExportChoice> QtJobPrompts::ChooseExportFile(const UserDefinedFormat& user) {
  std::optional<FileChoice> choice = ChooseSaveFile(ExportDialogRequest(user));
  if (!choice) return std::nullopt;
  const std::optional<ExportFormat> format = ExportFormatOfEntry(choice->filterIndex);
  if (!format) throw std::invalid_argument("导出格式编号无效: " + std::to_string(choice->filterIndex));
  return ExportChoice{std::move(choice->path), *format};
}

std::optional<std::string> QtJobPrompts::ChoosePolarExportFile() {
  std::optional<FileChoice> choice = ChooseSaveFile(PolarExportDialogRequest());
  if (!choice) return std::nullopt;
  return std::move(choice->path);
}

bool QtJobPrompts::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
  return ShowMessageBox(&window_, FromUtf8(text), FromUtf8(caption), icon,
                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtJobPrompts::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  ShowMessageBox(&window_, FromUtf8(text), FromUtf8(caption), icon, QMessageBox::Ok);
}

void QtJobPrompts::ShowProgress(std::string_view text) { window_.ShowProgressText(FromUtf8(text)); }

void QtJobPrompts::ProcessEvents() { window_.LetEventsRun(); }

Progress* QtJobPrompts::WorkProgress() { return window_.WorkProgress(); }

}  // namespace ostrel
