#pragma once
// The desktop program's answer to the job commands' questions: message
// boxes with the commands' texts, captions, icons and buttons, the window's
// open and save dialogs, and the status bar for progress.
#include <optional>
#include <utility>

#include "app/file_filters.h"
#include "app/field_book_exchange.h"
#include "app/gis_exchange.h"
#include "document/job_prompts.h"

class QFileDialog;
class QWidget;

namespace ostrel {

class MainWindow;

// Closes what the completers of `dialog`'s text boxes still show; called
// once the dialog has closed.
void CloseCompletionLists(QWidget& dialog);

// Runs a file dialog configured from a command's request. Returns the
// chosen path and 1-based filter entry, or nothing when cancelled.
std::optional<FileChoice> RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                                        bool save);

class QtJobPrompts : public JobPrompts {
 public:
  explicit QtJobPrompts(MainWindow& window) : window_(window) {}

  SaveAnswer AskSaveChanges() override;
  std::optional<std::string> ChooseJobFile() override;
  std::optional<SaveAsChoice> ChooseSaveAsFile(const std::vector<JobFileKind>& kinds,
                                               std::string_view fileName) override;
  std::optional<ImportChoice> ChooseImportFile() override;
  std::optional<ExportChoice> ChooseExportFile(const UserDefinedFormat& user) override;
  std::optional<std::string> ChoosePolarExportFile() override;
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void ShowProgress(std::string_view text) override;
  void ProcessEvents() override;
  Progress* WorkProgress() override;
  void PrepareListing(const std::vector<std::string>& lines) override;

  // The window's open and save dialogs, configured from `request`; the
  // choices above are read from what they return.
  virtual std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request);
  virtual std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request);

  // Import's and Export's dialogs also offer the GIS formats after the
  // program's own entries. Such a choice is no choice of the program's own
  // command (which then ends as if cancelled): it is kept here until the
  // window takes it for the GIS command (gis_exchange.h).
  std::optional<GisFileChoice> TakeGisChoice() { return std::exchange(gisChoice_, std::nullopt); }
  // So is a field book chosen in Import's dialog (field_book_exchange.h).
  std::optional<FieldBookFileChoice> TakeFieldBookChoice() {
    return std::exchange(fieldBookChoice_, std::nullopt);
  }

 protected:
  MainWindow& window_;

 private:
  std::optional<GisFileChoice> gisChoice_;
  std::optional<FieldBookFileChoice> fieldBookChoice_;
};

}  // namespace ostrel
