#pragma once
// The answers the export and import subcommands give to a job command's
// questions: the files named on the command line, never a save of the
// (fresh) job, and every message written to standard error.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "document/job_prompts.h"

namespace ostrel::cli {

class ExchangePrompts : public JobPrompts {
 public:
  explicit ExchangePrompts(std::ostream& err) : err_(err) {}

  // The file every open dialog returns, with its filter entry.
  void SetOpenChoice(std::string path, int filterIndex) { open_ = FileChoice{std::move(path), filterIndex}; }
  // The file every save dialog returns, with its filter entry.
  void SetSaveChoice(std::string path, int filterIndex) { save_ = FileChoice{std::move(path), filterIndex}; }
  // The answer to every yes/no question (No unless set).
  void SetYesNoAnswer(bool yes) { yes_ = yes; }

  SaveAnswer AskSaveChanges() override { return SaveAnswer::No; }
  std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest&) override { return open_; }
  std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest&) override { return save_; }
  bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return yes_; }
  void ShowMessage(std::string_view text, std::string_view, MessageIcon) override {
    err_ << text << '\n';
  }
  void ShowProgress(std::string_view) override {}
  void ProcessEvents() override {}

 private:
  std::ostream& err_;
  std::optional<FileChoice> open_;
  std::optional<FileChoice> save_;
  bool yes_ = false;
};

}  // namespace ostrel::cli
