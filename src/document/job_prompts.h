#pragma once
// How the job commands reach the user. The desktop program answers with
// real dialogs, tests by script. The command-line tool asks nothing: it
// calls the commands' "do" forms with the choices named on its command line
// and only hears their messages (JobMessages).
//
// A question about a file is asked in the commands' own terms (a job file
// kind, a format) and answered in them; which dialog entry stands for which
// choice is the dialog's business.
//
// Texts passed here are display texts in UTF-8 (captions, questions,
// messages). Data texts (cells, JobLines, file contents) stay GBK bytes and
// never pass through this interface, apart from the user-defined format the
// export dialog names.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/data_format.h"
#include "exchange/user_defined_format.h"

namespace ostrel {

class Progress;

enum class SaveAnswer { Yes, No, Cancel };
enum class MessageIcon { None, Information, Question, Warning, Error };

// How a job is kept in a file. Open takes it from the name's extension
// (JobFileKindOf); Save As from the kind the user picked.
enum class JobFileKind {
  CoordinateRecord,  // ".BDT" or ".bdt": point record lines
  MeasurementData,   // ".TSM" or ".tsm": raw measurement blocks
  Text,              // anything else, mixed case such as ".Bdt" included
};

struct SaveAsChoice {
  std::string path;  // native file-system path
  JobFileKind kind;
};

struct ImportChoice {
  std::string path;
  ImportFormat format;
};

struct ExportChoice {
  std::string path;
  ExportFormat format;
};

// What a command tells the user without asking anything.
class JobMessages {
 public:
  virtual ~JobMessages() = default;

  // A message with an OK button.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // Progress text for status panel 0; an empty text clears it.
  virtual void ShowProgress(std::string_view text) = 0;
  // Let pending window events run during long work.
  virtual void ProcessEvents() = 0;
  // What was read from `source` held `dropped` points past the first 15999,
  // the most a job holds, and they were left out. The desktop program, as
  // it always did, says nothing; the command-line tool says how many.
  virtual void PointsLeftOut(std::string_view /*source*/, std::size_t /*dropped*/) {}
  // What long work reports its steps to, and learns from that the user
  // stopped it (WorkCancelled); null when nobody watches.
  virtual Progress* WorkProgress() { return nullptr; }
  // The lines Open is about to make the job's listing, handed over before
  // anything of the job changes: a window may prepare their display here,
  // as long work told to WorkProgress. A WorkCancelled thrown from here
  // ends the Open with the job as it was.
  virtual void PrepareListing(const std::vector<std::string>& /*lines*/) {}
};

class JobPrompts : public JobMessages {
 public:
  // "您要保存对工作文件所作的更改吗？" with Yes, No and Cancel.
  virtual SaveAnswer AskSaveChanges() = 0;
  // Open's dialog: the job file to open.
  virtual std::optional<std::string> ChooseJobFile() = 0;
  // Save As's dialog for the job `fileName`, offering `kinds` in this order
  // (the first one preselected).
  virtual std::optional<SaveAsChoice> ChooseSaveAsFile(const std::vector<JobFileKind>& kinds,
                                                       std::string_view fileName) = 0;
  // Import's dialog: the file and its format.
  virtual std::optional<ImportChoice> ChooseImportFile() = 0;
  // Export's dialog, which offers `user` (GBK texts) beside the fixed formats.
  virtual std::optional<ExportChoice> ChooseExportFile(const UserDefinedFormat& user) = 0;
  // The dialog of the polar-coordinate list's export.
  virtual std::optional<std::string> ChoosePolarExportFile() = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

}  // namespace ostrel
