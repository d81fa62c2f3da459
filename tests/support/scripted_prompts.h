#pragma once
// JobPrompts answered from a script, recording every question, dialog,
// message and progress text a command produced. A question without a
// scripted answer fails the test by throwing.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/job_prompts.h"

namespace ostrel::test {

class ScriptedPrompts : public JobPrompts {
 public:
  struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon;
  };

  // What Save As's dialog was asked with.
  struct SaveAsDialog {
    std::vector<JobFileKind> kinds;
    std::string fileName;
  };

  // Scripted answers, used in order.
  std::deque<SaveAnswer> saveAnswers;
  std::deque<std::optional<std::string>> openChoices;  // Open's dialog
  std::deque<std::optional<SaveAsChoice>> saveChoices;  // Save As's dialog
  std::deque<std::optional<ImportChoice>> importChoices;
  std::deque<std::optional<ExportChoice>> exportChoices;
  std::deque<std::optional<std::string>> polarChoices;  // the polar list's export
  std::deque<bool> yesNoAnswers;

  // What the commands asked and showed.
  int saveQuestions = 0;
  int openDialogs = 0;
  std::vector<SaveAsDialog> saveDialogs;
  int importDialogs = 0;
  std::vector<UserDefinedFormat> exportDialogs;  // the user-defined format offered
  int polarDialogs = 0;
  std::vector<Message> questions;
  std::vector<Message> messages;
  std::vector<std::string> progress;
  int eventRuns = 0;
  // Points left out past the limit, by source.
  std::vector<std::pair<std::string, std::size_t>> pointsLeftOut;

  SaveAnswer AskSaveChanges() override {
    ++saveQuestions;
    return Take(saveAnswers, "save question");
  }
  std::optional<std::string> ChooseJobFile() override {
    ++openDialogs;
    return Take(openChoices, "open dialog");
  }
  std::optional<SaveAsChoice> ChooseSaveAsFile(const std::vector<JobFileKind>& kinds,
                                               std::string_view fileName) override {
    saveDialogs.push_back({kinds, std::string(fileName)});
    return Take(saveChoices, "save dialog");
  }
  std::optional<ImportChoice> ChooseImportFile() override {
    ++importDialogs;
    return Take(importChoices, "import dialog");
  }
  std::optional<ExportChoice> ChooseExportFile(const UserDefinedFormat& user) override {
    exportDialogs.push_back(user);
    return Take(exportChoices, "export dialog");
  }
  std::optional<std::string> ChoosePolarExportFile() override {
    ++polarDialogs;
    return Take(polarChoices, "polar export dialog");
  }
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override {
    questions.push_back({std::string(text), std::string(caption), icon});
    return Take(yesNoAnswers, "yes/no question");
  }
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
    messages.push_back({std::string(text), std::string(caption), icon});
  }
  void ShowProgress(std::string_view text) override { progress.emplace_back(text); }
  void ProcessEvents() override { ++eventRuns; }
  void PointsLeftOut(std::string_view source, std::size_t dropped) override {
    pointsLeftOut.emplace_back(std::string(source), dropped);
  }

 private:
  template <typename T>
  static T Take(std::deque<T>& answers, const char* what) {
    if (answers.empty()) throw std::logic_error(std::string("unscripted ") + what);
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

}  // namespace ostrel::test
