#include "app/qt_job_prompts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <stdexcept>
#include <utility>

#include "app/exchange_entries.h"
#include "app/file_filters.h"
#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/native_path.h"
#include "app/settings_location.h"
#include "document/job_commands.h"

namespace ostrel {

void CloseCompletionLists(QWidget& dialog) {
  // The list a name box's completer shows is a window of its own: left
  // open when the dialog closes, it stood over the main window and took
  // its keys.
  for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
    QAbstractItemView* list = completer->popup();
    if (list != nullptr && list->isVisible()) list->hide();
  }
}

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
  if (!filters.isEmpty()) {
    const int first = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
    dialog.selectNameFilter(filters.at(first - 1));
  }
  // A name typed without an extension gets the one of the chosen entry
  // (the command's default extension while no entry names one).
  const QString fallback = PatternExtension(FromUtf8(request.defaultExtension));
  const std::string pairs = request.filter;
  auto suffixFor = [&dialog, pairs, fallback, filters, save](const QString& filter) {
    const QString ext = PatternExtension(PatternOfEntry(pairs, FilterEntryIndex(filters, filter)));
    const QString before = dialog.defaultSuffix();
    dialog.setDefaultSuffix(ext.isEmpty() ? fallback : ext);
    // A proposed name with the extension of the entry left takes the one
    // of the entry chosen.
    if (!save || ext.isEmpty() || before.isEmpty() || before == ext) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    const QFileInfo file(files.first());
    if (file.suffix().compare(before, Qt::CaseInsensitive) == 0)
      dialog.selectFile(file.completeBaseName() + QLatin1Char('.') + ext);
  };
  suffixFor(dialog.selectedNameFilter());
  const QMetaObject::Connection link =
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixFor);
  // A save dialog proposes the request's name (a full path puts the dialog
  // in its folder); an open dialog proposes none, so no name of another
  // kind is left over from the last time.
  if (save) {
    dialog.selectFile(FromUtf8(request.fileName));
  } else if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    name->clear();
  }
  const int result = dialog.exec();
  CloseCompletionLists(dialog);
  QObject::disconnect(link);
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileChoice choice;
  choice.path = PathFromQString(dialog.selectedFiles().first());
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

// The dialogs follow the user's work: they open in the folder of the job's
// file, else in the folder last chosen in any of them, else where they were.
// The folder of the file chosen is remembered.
static std::optional<FileChoice> RunWindowFileDialog(MainWindow& window, QFileDialog& dialog,
                                                     const FileDialogRequest& request, bool save) {
  const QString folder = window.DialogStartFolder();
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  std::optional<FileChoice> choice = RunFileDialog(dialog, request, save);
  if (choice) window.NoteChosenFile(QStringFromPath(choice->path));
  return choice;
}

std::optional<FileChoice> QtJobPrompts::ChooseOpenFile(const FileDialogRequest& request) {
  return RunWindowFileDialog(window_, window_.OpenFileDialog(), request, false);
}

std::optional<FileChoice> QtJobPrompts::ChooseSaveFile(const FileDialogRequest& request) {
  return RunWindowFileDialog(window_, window_.SaveFileDialog(), request, true);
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
  gisChoice_.reset();
  fieldBookChoice_.reset();
  const FileDialogRequest request = ImportDialogWithAllEntries();
  const int entriesBefore = FilterEntryCount(request.filter);
  std::optional<FileChoice> choice = ChooseOpenFile(WithFieldBookEntries(request));
  if (!choice) return std::nullopt;
  if (const std::optional<FieldBookFormat> book = FieldBookEntry(choice->filterIndex, entriesBefore)) {
    fieldBookChoice_ = FieldBookFileChoice{std::move(choice->path), *book};
    return std::nullopt;
  }
  if (const std::optional<int> gis = GisImportEntry(choice->filterIndex)) {
    gisChoice_ = GisFileChoice{std::move(choice->path), *gis};
    return std::nullopt;
  }
  std::optional<ImportFormat> format = ImportFormatOfEntry(choice->filterIndex);
  if (!format) format = AddedImportFormatOfEntry(choice->filterIndex);
  if (!format) throw std::invalid_argument("导入格式编号无效: " + std::to_string(choice->filterIndex));
  return ImportChoice{std::move(choice->path), *format};
}

std::optional<ExportChoice> QtJobPrompts::ChooseExportFile(const UserDefinedFormat& user) {
  gisChoice_.reset();
  FileDialogRequest request = ExportDialogWithAllEntries(user);
  // The format chosen last time (its entry, found by its text) is chosen
  // again at first.
  const QStringList entries = QtNameFilters(request.filter);
  const int remembered = entries.indexOf(window_.RememberedExportEntry());
  if (remembered >= 0) request.filterIndex = remembered + 1;
  // The job's name with the extension of that format; the dialog changes
  // the extension with the chosen format.
  const Job& job = window_.CurrentJob();
  if (request.fileName.empty() && !job.JobTitle.empty()) {
    const QString title = FromUtf8(job.JobTitle);
    const int dot = title.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? title.left(dot) : title;
    const QString ext = PatternExtension(PatternOfEntry(request.filter, request.filterIndex - 1));
    request.fileName = ToUtf8(base + (ext.isEmpty() ? QString() : QStringLiteral(".") + ext));
  }
  std::optional<FileChoice> choice = ChooseSaveFile(request);
  if (!choice) return std::nullopt;
  if (choice->filterIndex >= 1 && choice->filterIndex <= entries.size())
    window_.RememberExportEntry(entries.at(choice->filterIndex - 1));
  if (const std::optional<int> gis = GisExportEntry(choice->filterIndex)) {
    gisChoice_ = GisFileChoice{std::move(choice->path), *gis};
    return std::nullopt;
  }
  std::optional<ExportFormat> format = ExportFormatOfEntry(choice->filterIndex);
  if (!format) format = AddedExportFormatOfEntry(choice->filterIndex, user);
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

void QtJobPrompts::PrepareListing(const std::vector<std::string>& lines) {
  window_.PrepareListing(lines);
}

}  // namespace ostrel
