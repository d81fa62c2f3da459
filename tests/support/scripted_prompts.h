#pragma once
// JobPrompts answered from a script, recording every question, dialog,
// message and progress text a command produced. A question without a
// scripted answer fails the test by throwing.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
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

  // Scripted answers, used in order.
  std::deque<SaveAnswer> saveAnswers;
  std::deque<std::optional<FileChoice>> openChoices;
  std::deque<std::optional<FileChoice>> saveChoices;
  std::deque<bool> yesNoAnswers;

  // What the commands asked and showed.
  int saveQuestions = 0;
  std::vector<FileDialogRequest> openRequests;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<Message> questions;
  std::vector<Message> messages;
  std::vector<std::string> progress;
  int eventRuns = 0;

  SaveAnswer AskSaveChanges() override {
    ++saveQuestions;
    return Take(saveAnswers, "save question");
  }
  std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request) override {
    openRequests.push_back(request);
    return Take(openChoices, "open dialog");
  }
  std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request) override {
    saveRequests.push_back(request);
    return Take(saveChoices, "save dialog");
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
