#include "document/job_commands.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/bytes.h"
#include "base/file_name.h"
#include "base/line_file.h"
#include "base/progress.h"
#include "document/receive_journal.h"
#include "document/table_editing.h"
#include "document/tsm_job.h"

namespace ostrel {

namespace {

// What the progress of a save of lines says (UTF-8).
constexpr const char* kSavingLinesText = "正在保存：行";

// The points past the limit written to further files, each checked on its
// way (the safe writer); returns their paths.
std::vector<std::string> WriteFurtherParts(const std::vector<std::string>& past, const std::string& path) {
  std::vector<std::string> written;
  const auto perFile = static_cast<std::size_t>(kMaxPoints);
  for (std::size_t first = 0; first < past.size(); first += perFile) {
    const std::size_t end = std::min(past.size(), first + perFile);
    const std::string partPath = FurtherPartPath(path, static_cast<int>(written.size()) + 2);
    WriteLineFile(partPath, std::vector<std::string>(past.begin() + static_cast<std::ptrdiff_t>(first),
                                                     past.begin() + static_cast<std::ptrdiff_t>(end)));
    written.push_back(partPath);
  }
  return written;
}

// What a save did with the points past the limit.
struct PointSave {
  std::size_t past = 0;            // points the table held past the limit
  std::vector<std::string> parts;  // the further files they went to
};

// A point job's filled rows written to `path`, the points past the limit
// as `past` says: the further files first, so that the journal, which goes
// with the last write (FinishPointSave), holds their points until then.
PointSave WritePointJobFile(Job& job, JobMessages& messages, const std::string& path,
                            PointsPastLimit past) {
  PointSave saved;
  const std::vector<std::string> pastLines = LinesPastPointLimit(job);
  saved.past = pastLines.size();
  if (past == PointsPastLimit::FurtherFiles) saved.parts = WriteFurtherParts(pastLines, path);
  BuildLinesFromTable(job, messages);
  WriteLineFile(path, job.JobLines, messages.WorkProgress(), kSavingLinesText);
  return saved;
}

// The job is saved to `path`: its receive journal goes, unless it keeps
// points no file holds; the further files are named.
void FinishPointSave(Job& job, JobMessages& messages, const std::string& path, const PointSave& saved) {
  if (saved.past > 0 && saved.parts.empty()) {
    ReleaseReceiveJournal(job);
  } else {
    FinishReceiveJournal(job, path);
  }
  job.Modified = false;
  if (saved.parts.empty()) return;
  std::string names;
  for (const std::string& p : saved.parts) names += (names.empty() ? "" : "、") + p;
  messages.ShowMessage("第 " + std::to_string(kMaxPoints) + " 个点之后的 " + std::to_string(saved.past) +
                           " 个点已存入 " + names + "。",
                       kInfoCaption, MessageIcon::Information);
}

// Save and Save As ask where the points past the limit go.
PointsPastLimit AskPointsPastLimit(Job& job, JobPrompts& prompts, const std::string& path) {
  if (!job.PointMode) return PointsPastLimit::FurtherFiles;
  const std::size_t past = LinesPastPointLimit(job).size();
  if (past == 0) return PointsPastLimit::FurtherFiles;
  const std::size_t points = static_cast<std::size_t>(CountFilledRows(job.Table)) + past;
  const bool yes = prompts.AskYesNo(
      FurtherFilesQuestion(points, past, FurtherPartPath(path, 2), job.Journal != nullptr), kWarningCaption,
      MessageIcon::Question);
  return yes ? PointsPastLimit::FurtherFiles : PointsPastLimit::KeptInJournal;
}

std::string DefaultTitle(std::int32_t number) { return "Job" + std::to_string(number); }

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal but for the case of ASCII letters. The second byte of a double-byte
// GBK character may look like an ASCII letter; it is compared exactly, so
// two different Chinese characters never match.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    if (IsLeadByte(ca) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsPointLine(std::string_view line) { return IsFilledPoint(ReadRecordLineFields(line)); }

std::size_t KeepPointLimit(std::vector<std::string>& lines, JobMessages& messages,
                           std::string_view source, const std::function<bool(std::string_view)>& isPoint) {
  const auto limit = static_cast<std::size_t>(kMaxPoints);
  if (lines.size() <= limit) return 0;
  // The cut is by lines; what is told (and what --fail-past-limit looks at)
  // is the points lost by it.
  const auto dropped = static_cast<std::size_t>(
      std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(limit), lines.end(),
                    [&](const std::string& line) { return isPoint(line); }));
  lines.resize(limit);
  if (dropped > 0) messages.PointsLeftOut(source, dropped);
  return dropped;
}

std::string PointsLeftOutText(std::string_view source, std::size_t dropped) {
  return std::string(source) + " 中第 " + std::to_string(kMaxPoints) + " 个点之后的 " +
         std::to_string(dropped) + " 个点超出一个工作文件最多可存的 " + std::to_string(kMaxPoints) +
         " 个点，未被处理";
}

std::string FurtherPartPath(std::string_view path, int part) {
  const std::string ext = FileExtension(path);
  std::string out(path.substr(0, path.size() - ext.size()));
  out += "_" + std::to_string(part);
  out += ext;
  return out;
}

std::string FurtherFilesQuestion(std::size_t points, std::size_t past, std::string_view firstPart,
                                 bool journalKept) {
  std::string text = "表格中有 " + std::to_string(points) + " 个点，一个工作文件最多可存 " +
                     std::to_string(kMaxPoints) + " 个点。\n是否把第 " + std::to_string(kMaxPoints) +
                     " 个点之后的 " + std::to_string(past) + " 个点另存到 " + std::string(firstPart);
  if (past > static_cast<std::size_t>(kMaxPoints)) text += " 等文件";
  text += "？\n选“否”则只保存前 " + std::to_string(kMaxPoints) + " 个点，";
  text += journalKept ? "其后的点留在接收记录中，下次启动时可以恢复。" : "其后的点不保存。";
  return text;
}

std::string FileNamePart(std::string_view path) { return std::string(FileNameOf(path)); }

std::string FileExtension(std::string_view path) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::vector<std::string> ReadPointJobLines(const std::string& path) {
  std::vector<std::string> lines = ReadLineFile(path);
  if (lines.size() > static_cast<std::size_t>(kMaxPoints)) lines.resize(kMaxPoints);
  return lines;
}

std::vector<std::string> ReadPointJobLines(const std::string& path, JobMessages& messages) {
  std::vector<std::string> lines = ReadLineFile(path);
  KeepPointLimit(lines, messages, path);
  return lines;
}

JobFileKind JobFileKindOf(std::string_view path) {
  const std::string ext = FileExtension(path);
  if (ext == ".BDT" || ext == ".bdt") return JobFileKind::CoordinateRecord;
  if (ext == ".TSM" || ext == ".tsm") return JobFileKind::MeasurementData;
  return JobFileKind::Text;
}

bool ConfirmSaveChanges(Job& job, JobPrompts& prompts) {
  if (!job.Modified) return true;
  switch (prompts.AskSaveChanges()) {
    case SaveAnswer::No:
      FinishReceiveJournal(job);
      return true;
    case SaveAnswer::Cancel:
      return false;
    case SaveAnswer::Yes:
      // Always Save As, even for a job with a file. The user asked to keep
      // the job: when that dialog is cancelled the calling command stops as
      // on Cancel, so nothing is thrown away unsaved. A failed write throws
      // and so ends the calling command too.
      return ChooseAndSaveJobAs(job, prompts);
  }
  return true;
}

bool ConfirmNewJob(Job& job, JobPrompts& prompts) {
  if (job.Untitled && !job.Modified) return true;
  if (!ConfirmSaveChanges(job, prompts)) return false;
  NewJob(job, prompts);
  return true;
}

void NewJob(Job& job, JobMessages& messages) {
  if (job.Untitled && !job.Modified) return;
  ReleaseReceiveJournal(job);
  ClearPoints(job, messages);
  job.JobNumber += 1;
  job.JobTitle = DefaultTitle(job.JobNumber);
  job.Caption = job.JobTitle + kPointJobSuffix;
  job.Untitled = true;
  job.Modified = false;
  SetCurrentCell(job, kColName, 1);
  if (!job.PointMode) {
    ShowPointView(job);
    job.PointMode = true;
  }
}

void ChooseAndOpenJob(Job& job, JobPrompts& prompts) {
  if (!ConfirmSaveChanges(job, prompts)) return;
  const std::optional<std::string> path = prompts.ChooseJobFile();
  if (!path) return;
  OpenJobFile(job, prompts, *path);
}

void OpenJobFile(Job& job, JobMessages& messages, const std::string& path) {
  OpenJobFileAs(job, messages, path, JobFileKindOf(path));
}

void OpenJobFileAs(Job& job, JobMessages& messages, const std::string& path, JobFileKind kind) {
  // The whole file is read before anything of the job changes: a file that
  // cannot be read (missing, no permission, gone since the dialog) leaves
  // the open job exactly as it was, and a later Save can never write an
  // empty job over the file the user meant to open.
  // So is a file whose decoding or display the user cancels (WorkCancelled
  // from the progress): the job changes only after both.
  Progress* progress = messages.WorkProgress();
  ProgressScope scope(progress);
  std::vector<std::string> lines;
  DecodedTsm decoded;
  if (kind == JobFileKind::CoordinateRecord) {
    lines = ReadPointJobLines(path, messages);
  } else if (kind == JobFileKind::MeasurementData) {
    decoded = DecodeTsmForJob(ReadFileBytes(path), job.RawSettings, progress);
    messages.PrepareListing(decoded.lines);
  } else {
    lines = ReadLineFile(path);
    messages.PrepareListing(lines);
  }

  ReleaseReceiveJournal(job);
  ClearTable(job);
  job.JobFileName = path;
  job.JobTitle = FileNamePart(path);
  job.Untitled = false;
  if (kind == JobFileKind::CoordinateRecord) {
    ShowPointView(job);
    job.PointMode = true;
    job.Caption = job.JobTitle + kPointJobSuffix;
    job.JobLines = std::move(lines);
    LoadLinesIntoTable(job, messages);
    job.Panels[1] = kTotalLabel + std::to_string(job.JobLines.size());
    SetCurrentCell(job, kColName, 1);
  } else {
    job.PointMode = false;
    job.Caption = job.JobTitle;
    job.HasRawData = false;
    job.RawStream.clear();
    job.JobLines.clear();
    if (kind == JobFileKind::MeasurementData) {
      TakeDecodedTsm(job, std::move(decoded));
    } else {
      job.JobLines = std::move(lines);
    }
    ShowMeasurementView(job);
    job.Caption = job.HasRawData ? job.JobTitle + kMeasurementJobSuffix : job.JobTitle;
  }
  job.Modified = false;
}

bool OpenStartupArgument(Job& job, JobPrompts& prompts, const std::vector<std::string>& args) {
  if (args.size() != 1 || FileExtension(args[0]) != ".BDT") return false;
  const std::string& path = args[0];
  std::vector<std::string> lines = ReadPointJobLines(path, prompts);
  job.JobFileName = path;
  job.JobTitle = FileNamePart(path);
  job.JobLines = std::move(lines);
  LoadLinesIntoTable(job, prompts);
  job.Caption = job.JobTitle + kPointJobSuffix;
  job.Untitled = false;
  job.Panels[1] = kPointTotalLabel + std::to_string(job.JobLines.size());
  // The load walked the current row down the table; a job opens at its
  // first point, as from the menu.
  SetCurrentCell(job, kColName, 1);
  return true;
}

void SaveJob(Job& job, JobPrompts& prompts) {
  if (job.Untitled) {
    ChooseAndSaveJobAs(job, prompts);
    return;
  }
  // A cancelled write (WorkCancelled) leaves the file and the job as they were.
  Progress* progress = prompts.WorkProgress();
  ProgressScope scope(progress);
  PointSave saved;
  if (job.PointMode) {
    saved = WritePointJobFile(job, prompts, job.JobFileName, AskPointsPastLimit(job, prompts, job.JobFileName));
  } else if (JobFileKindOf(job.JobFileName) == JobFileKind::MeasurementData) {
    if (!job.HasRawData) {
      // A ".TSM" that held no valid raw data opened as an empty listing;
      // writing that listing over it would destroy the file.
      ChooseAndSaveJobAs(job, prompts);
      return;
    }
    WriteRawStreamFile(job, job.JobFileName, progress);
  } else {
    WriteLineFile(job.JobFileName, job.JobLines, progress, kSavingLinesText);
  }
  FinishPointSave(job, prompts, job.JobFileName, saved);
}

std::vector<JobFileKind> SaveAsKinds(const Job& job) {
  if (job.PointMode) return {JobFileKind::CoordinateRecord, JobFileKind::Text};
  if (job.HasRawData) return {JobFileKind::MeasurementData, JobFileKind::Text};
  return {JobFileKind::Text};
}

bool ChooseAndSaveJobAs(Job& job, JobPrompts& prompts) {
  // A job with a file proposes that file itself, so the dialog's Save
  // writes it in place (after the replace question).
  const std::string& proposed = job.Untitled || job.JobFileName.empty() ? job.JobTitle : job.JobFileName;
  const std::optional<SaveAsChoice> choice = prompts.ChooseSaveAsFile(SaveAsKinds(job), proposed);
  if (!choice) return false;
  SaveJobFileAs(job, prompts, choice->path, choice->kind, AskPointsPastLimit(job, prompts, choice->path));
  return true;
}

void SaveJobFileAs(Job& job, JobMessages& messages, const std::string& path, JobFileKind kind) {
  SaveJobFileAs(job, messages, path, kind, PointsPastLimit::FurtherFiles);
}

void SaveJobFileAs(Job& job, JobMessages& messages, const std::string& path, JobFileKind kind,
                   PointsPastLimit past) {
  const char* suffix = kPointJobSuffix;
  Progress* progress = messages.WorkProgress();
  ProgressScope scope(progress);
  PointSave saved;
  if (job.PointMode) {
    saved = WritePointJobFile(job, messages, path, past);
  } else {
    if (kind == JobFileKind::MeasurementData && job.HasRawData) {
      WriteRawStreamFile(job, path, progress);
    } else {
      WriteLineFile(path, job.JobLines, progress, kSavingLinesText);
    }
    suffix = kMeasurementJobSuffix;
  }
  job.JobFileName = path;
  job.JobTitle = FileNamePart(path);
  job.Caption = job.JobTitle + suffix;
  job.Untitled = false;
  FinishPointSave(job, messages, path, saved);
}

bool ConfirmExit(Job& job, JobPrompts& prompts) { return ConfirmSaveChanges(job, prompts); }

void SortPoints(Job& job, JobPrompts& prompts) {
  BuildLinesFromTable(job, prompts);
  ClearTable(job);
  LoadLinesIntoTable(job, prompts);
  job.Panels[1] = kTotalLabel + std::to_string(job.JobLines.size());
}

bool DeleteCurrentPoint(Job& job, JobPrompts& prompts) {
  if (!prompts.AskYesNo(kDeleteQuestion, kConfirmCaption, MessageIcon::Question)) return false;
  ClearCurrentRow(job);
  job.RecountPending = true;
  job.Panels[1] = kTotalLabel + std::to_string(CountFilledRows(job.Table));
  return true;
}

std::string DeleteRowsQuestion(int count) {
  return "确定要删除选中的 " + std::to_string(count) + " 条记录吗?";
}

bool DeletePointRows(Job& job, JobPrompts& prompts, int firstRow, int lastRow) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, job.Table.RowCount() - 1);
  if (lastRow <= firstRow) return DeleteCurrentPoint(job, prompts);
  if (!prompts.AskYesNo(DeleteRowsQuestion(lastRow - firstRow + 1), kConfirmCaption, MessageIcon::Question))
    return false;
  for (int row = firstRow; row <= lastRow; ++row) job.Table.ClearRow(row);
  job.RecountPending = true;
  job.Panels[1] = kTotalLabel + std::to_string(CountFilledRows(job.Table));
  return true;
}

void ClearPoints(Job& job, JobMessages& messages) {
  ClearTable(job);
  job.JobLines.clear();
  job.Panels[1] = std::string(kPointTotalLabel) + "0";
  // The cell being left is empty now, so this move is never refused.
  MoveCurrentCell(job, messages, kColName, 1);
}

int SearchPointName(Job& job, JobPrompts& prompts, std::string_view searchText) {
  // The lines follow the table first, so points typed since the last Sort
  // or Save are found too.
  if (job.PointMode) BuildLinesFromTable(job, prompts);
  if (searchText.empty() || job.JobLines.empty()) return 0;
  const int row = FindPoint(job, prompts, Trim(searchText));
  if (row == 0) prompts.ShowMessage(kPointNotFoundMessage, kInfoCaption, MessageIcon::None);
  return row;
}

int FindPoint(Job& job, JobPrompts& prompts, std::string_view name) {
  const int rowCount = job.Table.RowCount();
  int row = job.Table.currentRow;
  for (int misses = 0; misses < rowCount; ++misses) {
    row += 1;
    if (row >= rowCount) row = 1;
    if (SameNameIgnoringCase(job.Table.Cell(kColName, row), name)) {
      MoveCurrentCell(job, prompts, kColName, row);
      return row;
    }
  }
  return 0;
}

}  // namespace ostrel
