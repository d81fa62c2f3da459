#pragma once
// Import: replaces the job's points by those of a file in one of the
// outside formats (ImportFormat).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"
#include "exchange/data_format.h"

namespace ostrel {

inline constexpr const char* kImportFormatMismatchMessage = "数据格式不符，无法导入！";
inline constexpr const char* kImportErrorMessage = "导入错误！";

// A line of the import file that its reader refuses. what() names the
// file, the 1-based line number and the reader's reason (UTF-8).
class ImportLineError : public std::runtime_error {
 public:
  ImportLineError(const std::string& path, std::size_t lineNumber, const std::string& reason);
  std::size_t LineNumber() const { return lineNumber_; }

 private:
  std::size_t lineNumber_;
};

enum class ImportResult {
  Cancelled,  // save question or dialog cancelled: nothing changed
  Refused,    // an SCS2002 file of the wrong shape, or XML that is not LandXML:
              // the format warning was shown
  Imported,
};

// A UTF-8 file announces itself by this mark at its start.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The warning of an import whose file began with that mark (the mark is
// left out of the points; the names stay as the bytes are).
std::string Utf8InputWarning(const std::string& path);

// The message after an import that read lines whose N, E or Z is not a
// number (HasNumberCoordinates; they are kept as text): their 1-based line
// numbers in the file, the first 20 listed.
std::string NonNumberLinesMessage(const std::vector<std::size_t>& lineNumbers);

// The command: the save question, the dialog, then ImportFile.
// After the dialog every failure shows "导入错误！" and is
// then thrown on for the general report; the table is then empty and
// JobLines hold what the import had reached. A refused SCS2002 file shows
// "数据格式不符，无法导入！" and leaves JobLines and the status bar as
// they were, with the table cleared. On success the table shows the points
// (at most 15999), panel 1 "点号总数:" and their number, the current cell
// is row 1, column 0, and Untitled is set; lines whose coordinates are not
// numbers are then named in one NonNumberLinesMessage (caption "警告").
ImportResult ChooseAndImport(Job& job, JobPrompts& prompts);

// Import's work after its questions: `path` read as `format` into the job,
// with the command's messages and outcome (never Cancelled).
ImportResult ImportFile(Job& job, JobMessages& messages, const std::string& path,
                        ImportFormat format);

// The same reading and messages with no job: `path` read as `format` into
// `lines`, at most 15999 point record lines as the format's reader makes
// them (not yet as a job keeps them: NormalisePointLines). A refused
// SCS2002 file shows "数据格式不符，无法导入！" and leaves `lines` as they
// were. Any failure shows "导入错误！" and is thrown on; `lines` then hold
// what the import had reached. Lines whose coordinates are not numbers are
// named in one NonNumberLinesMessage (caption "警告"). Never Cancelled.
ImportResult ImportPointLines(std::vector<std::string>& lines, JobMessages& messages,
                              const std::string& path, ImportFormat format);

}  // namespace ostrel
