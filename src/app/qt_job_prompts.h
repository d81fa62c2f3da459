#pragma once
// The desktop program's answer to the job commands' questions: message
// boxes with the commands' texts, captions, icons and buttons, the window's
// open and save dialogs, and the status bar for progress.
#include <optional>

#include "document/job_prompts.h"

class QFileDialog;

namespace ostrel {

class TForm1;

// Runs a file dialog configured from a command's request. Returns the
// chosen path and 1-based filter entry, or nothing when cancelled.
std::optional<FileChoice> RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                                        bool save);

class QtJobPrompts : public JobPrompts {
 public:
  explicit QtJobPrompts(TForm1& window) : window_(window) {}

  SaveAnswer AskSaveChanges() override;
  std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request) override;
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void ShowProgress(std::string_view text) override;
  void ProcessEvents() override;

 protected:
  TForm1& window_;
};

}  // namespace ostrel
