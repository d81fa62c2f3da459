#pragma once
// Import: replaces the job's points by those of a file in one of five
// outside formats, chosen by the open dialog's filter entry.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel {

inline constexpr const char* kImportDialogTitle = "导入";
inline constexpr const char* kImportFilter =
    "拓普康 GTS700/600/800 Points(*.pts)|*.pts|SCS2002 坐标文件(*.dat)|*.dat|"
    "SV300坐标文件(*.dat)|*.dat|CASS5.X文件(*.DAT)|*.DAT|CSV文件(逗号分隔)(*.CSV)|*.CSV";
inline constexpr const char* kImportDefaultExtension = "*.pts";
inline constexpr const char* kImportFormatMismatchMessage = "数据格式不符，无法导入！";
inline constexpr const char* kImportErrorMessage = "导入错误！";

// The formats Import reads, numbered as the entries of its filter.
enum class ImportFormat : int { Pts = 1, Scs2002 = 2, Sv300 = 3, Cass = 4, Csv = 5 };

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
  Refused,    // an SCS2002 file of the wrong shape: the format warning was shown
  Imported,
};

FileDialogRequest ImportDialogRequest();

// The message after an import that read lines whose N, E or Z is not a
// number (HasNumberCoordinates; they are kept as text): their 1-based line
// numbers in the file, the first 20 listed.
std::string NonNumberLinesMessage(const std::vector<std::size_t>& lineNumbers);

// The command. After the dialog every failure shows "导入错误！" and is
// then thrown on for the general report; the table is then empty and
// JobLines hold what the import had reached. A refused SCS2002 file shows
// "数据格式不符，无法导入！" and leaves JobLines and the status bar as
// they were, with the table cleared. On success the table shows the points
// (at most 15999), panel 1 "点号总数:" and their number, the current cell
// is row 1, column 0, and Untitled is set; lines whose coordinates are not
// numbers are then named in one NonNumberLinesMessage (caption "警告").
ImportResult MenuJobImportClick(Job& job, JobPrompts& prompts);

// Reads `path` as the import of `format` into the job without any dialog:
// the part of the command after the file has been chosen.
ImportResult ImportFile(Job& job, JobPrompts& prompts, const std::string& path, ImportFormat format);

}  // namespace ostrel
