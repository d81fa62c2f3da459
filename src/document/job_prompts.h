#pragma once
// How the job commands reach the user. The desktop program answers with
// real dialogs, the command-line tool with fixed choices, tests by script.
//
// Texts passed here are display texts in UTF-8 (captions, questions,
// messages, dialog titles and filters). Data texts (cells, JobLines, file
// contents) stay GBK bytes and never pass through this interface.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

enum class SaveAnswer { Yes, No, Cancel };
enum class MessageIcon { None, Information, Question, Warning, Error };

// A file dialog as the commands configure it. `filter` is the "|"-separated
// list of description and pattern pairs exactly as the program defines it.
struct FileDialogRequest {
  std::string title;
  std::string filter;
  std::string defaultExtension;  // e.g. "*.BDT"
  std::string fileName;          // initial file name (save dialogs)
  bool confirmOverwrite = false;
};

struct FileChoice {
  std::string path;     // native file-system path
  int filterIndex = 1;  // 1-based index of the chosen filter entry
};

class JobPrompts {
 public:
  virtual ~JobPrompts() = default;

  // "您要保存对工作文件所作的更改吗？" with Yes, No and Cancel.
  virtual SaveAnswer AskSaveChanges() = 0;
  virtual std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // A message with an OK button.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // Progress text for status panel 0; an empty text clears it.
  virtual void ShowProgress(std::string_view text) = 0;
  // Let pending window events run during long work.
  virtual void ProcessEvents() = 0;
};

}  // namespace ostrel
