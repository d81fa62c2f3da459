#pragma once
// The job commands (New, Open, Save, Save As, Exit and the save question)
// and the record commands (Sort, Delete, Clear, Find) as functions on the
// job. Each one updates the job's display state (Caption, Panels,
// PointViewShown, SimpleStatusText, the current cell) so the window only has
// to show it, and reaches the user only through JobPrompts.
//
// Errors a command does not handle itself (a file that cannot be read or
// written: FileError) are thrown; the command stops at that step and what
// it changed before stays changed. The caller shows the error's text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel {

// ---- fixed display texts (UTF-8) -------------------------------------------

inline constexpr const char* kSaveChangesQuestion = "您要保存对工作文件所作的更改吗？";
inline constexpr const char* kInfoCaption = "提示";
inline constexpr const char* kConfirmCaption = "确认";
inline constexpr const char* kWarningCaption = "警告";

inline constexpr const char* kDeleteQuestion = "确定要删除该记录吗?";
inline constexpr const char* kPointNotFoundMessage = "当前文件中无此点号。";

// ---- file kinds --------------------------------------------------------------

// Open's kind of a file: decided by the name's extension alone, compared
// byte for byte (".BDT" or ".bdt", ".TSM" or ".tsm", anything else is text).
JobFileKind JobFileKindOf(std::string_view path);
// The extension of the path's file-name part, dot included ("" when none).
std::string FileExtension(std::string_view path);
// The file-name part with its extension.
std::string FileNamePart(std::string_view path);

// ---- the point limit ----------------------------------------------------------

// Whether a point job's line holds a point the job keeps (IsFilledPoint).
bool IsPointLine(std::string_view line);

// Keeps the first 15999 (kMaxPoints) of `lines`, the most a job holds, and
// tells `messages` how many points were among the lines dropped past them
// (PointsLeftOut, naming `source`; blank lines and other lines that are no
// point, by `isPoint`, do not count). Returns that number.
std::size_t KeepPointLimit(std::vector<std::string>& lines, JobMessages& messages,
                           std::string_view source,
                           const std::function<bool(std::string_view)>& isPoint = IsPointLine);
// The words for such a loss (UTF-8).
std::string PointsLeftOutText(std::string_view source, std::size_t dropped);

// The file that holds part `part` (2, 3, ...) of the points of a job saved
// to `path`: "_<part>" put before the extension of the file name
// ("OUT.BDT" -> "OUT_2.BDT", "out" -> "out_2").
std::string FurtherPartPath(std::string_view path, int part);

// What a save does with the points the table holds past the 15999th (only a
// receive leaves a table that full).
enum class PointsPastLimit {
  // Written, 15999 to a file, to FurtherPartPath(path, 2), (path, 3), ...
  // before the file itself, and named through ShowMessage; the receive
  // journal goes only once every file is written.
  FurtherFiles,
  // Not written: the receive journal that holds them stays for a restore.
  KeptInJournal,
};

// Asked by Save and Save As before they write a table with points past the
// limit: Yes saves them in further files (FurtherPartPath).
std::string FurtherFilesQuestion(std::size_t points, std::size_t past, std::string_view firstPart,
                                 bool journalKept);

// The lines of a point job as Open reads them: at most the first 15999
// lines of the file, as they stand. Throws FileError.
std::vector<std::string> ReadPointJobLines(const std::string& path);
// The same, telling `messages` how many lines past the limit were left out
// (KeepPointLimit).
std::vector<std::string> ReadPointJobLines(const std::string& path, JobMessages& messages);

// ---- job commands ------------------------------------------------------------

// Offers to save a changed job. Returns true when the calling command goes
// on (no changes, No, or Yes followed by a Save As that wrote the file) and
// false on Cancel or on Yes followed by a cancelled Save As, which end the
// calling command silently. A Save As that fails throws.
bool ConfirmSaveChanges(Job& job, JobPrompts& prompts);

// New: an empty point job "Job<n+1>". Does nothing on an untouched new job.
// A changed job is offered for saving first (ConfirmSaveChanges). Returns
// false when that question ended the command, so a command that starts
// with New (Receive) ends too.
bool ConfirmNewJob(Job& job, JobPrompts& prompts);
// New's work after that question: the job's changes are given up.
void NewJob(Job& job, JobMessages& messages);

// Open: asks for the file, then OpenJobFile.
void ChooseAndOpenJob(Job& job, JobPrompts& prompts);

// Open's work after the dialog (also used for a job named on the command
// line and by the command-line tool): by the file's kind, or as `kind`.
// The file is read whole first; when that fails (FileError) the job is
// left exactly as it was.
void OpenJobFile(Job& job, JobMessages& messages, const std::string& path);
void OpenJobFileAs(Job& job, JobMessages& messages, const std::string& path, JobFileKind kind);

// The program's start argument: exactly one argument ending in ".BDT"
// (upper case only) is opened as the first job; anything else is ignored.
// Returns whether a job was opened. `args` are the arguments after the
// program name.
bool OpenStartupArgument(Job& job, JobPrompts& prompts, const std::vector<std::string>& args);

// Save: to JobFileName, or Save As for a job without a file. A measurement
// job from a ".TSM" file that held no valid raw data runs Save As too, so
// the file is never replaced by an empty listing. A table with points past
// the limit asks FurtherFilesQuestion first (so does Save As): Yes writes
// them to further files, No leaves them in the receive journal.
void SaveJob(Job& job, JobPrompts& prompts);

// Save As: asks for the file and its kind among SaveAsKinds, then
// SaveJobFileAs. Returns whether a file was written (false: dialog
// cancelled).
bool ChooseAndSaveJobAs(Job& job, JobPrompts& prompts);

// The kinds Save As offers for the job's view, the usual one first: a point
// job as point records or text; a measurement job with raw data as raw data
// or its listing; any other job as text.
std::vector<JobFileKind> SaveAsKinds(const Job& job);

// Save As's work after the dialog: the job written to `path` as `kind`, and
// from then on kept there. A point job writes its filled rows as record
// lines whatever the kind; a measurement job writes its raw stream when
// `kind` is MeasurementData and it has raw data, else its listing lines.
// Points past the limit go as `past` says (the first form: FurtherFiles).
void SaveJobFileAs(Job& job, JobMessages& messages, const std::string& path, JobFileKind kind);
void SaveJobFileAs(Job& job, JobMessages& messages, const std::string& path, JobFileKind kind,
                   PointsPastLimit past);

// Exit (and closing the window). Returns whether the program may end.
bool ConfirmExit(Job& job, JobPrompts& prompts);

// ---- record commands (point view) --------------------------------------------

// Sort: rebuild JobLines from the filled rows and load them back, packed
// from row 1; panel 1 = "总数:" + the number of lines.
void SortPoints(Job& job, JobPrompts& prompts);

// Delete: after "确定要删除该记录吗?" (Yes/No), blanks the current row and
// recounts. Returns whether the row was blanked.
bool DeleteCurrentPoint(Job& job, JobPrompts& prompts);

// Delete with the rows firstRow..lastRow selected: more than one row asks
// once, naming how many (DeleteRowsQuestion), and blanks them all; one row
// is DeleteCurrentPoint. Returns whether rows were blanked.
std::string DeleteRowsQuestion(int count);
bool DeletePointRows(Job& job, JobPrompts& prompts, int firstRow, int lastRow);

// Clear: empties the table and JobLines; panel 1 = "点号总数:0"; current
// cell row 1, column 0. Asks nothing.
void ClearPoints(Job& job, JobMessages& messages);

// Find: `searchText` is the search box's text. In the point view JobLines
// are first rebuilt from the table. Does nothing when the text is empty or
// JobLines are empty; otherwise FindPoint with the trimmed text,
// and "当前文件中无此点号。" when nothing matches. Returns the row found
// (the window then gives the table the focus), or 0.
int SearchPointName(Job& job, JobPrompts& prompts, std::string_view searchText);

// Searches the name column from the row after the current one round to the
// current row, comparing untrimmed cells without regard to the case of
// ASCII letters. Makes the found row's name cell current (through the check
// of the cell being left) and returns the row, or 0.
int FindPoint(Job& job, JobPrompts& prompts, std::string_view name);

}  // namespace ostrel
