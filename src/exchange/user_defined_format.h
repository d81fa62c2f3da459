#pragma once
// The one export format the user defines: which point field stands in which
// of five comma-separated positions, an optional leading sequence number, the
// name shown in the export dialog and the file extension. It lives only in
// the section [UserDefFormat1] of the settings file "Commpara":
//
//   (empty line)
//   [UserDefFormat1]
//   DefName=<name>
//   DefFileExt=<extension, at most 3 bytes, may be empty>
//   DefOrderWord=<five field numbers 0-4, then the sequence flag 0 or 1>
//
// The port section of the same file belongs to the serial settings; the
// writer here keeps it (and every other non-empty line) as it stands.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_dirs.h"
#include "base/point_record_line.h"

namespace ostrel {

struct UserDefinedFormat {
  std::string FormatName;  // GBK
  std::string FileExt;     // GBK, without the point; at most 3 bytes, may be empty
  // FieldOrder[k]: the PointField written at output position k + 1. A field
  // may appear more than once or not at all.
  std::array<int, 5> FieldOrder{kFieldName, kFieldN, kFieldE, kFieldZ, kFieldCode};
  int AddSequence = 0;  // 1: each line starts with the sequence number and a comma

  friend bool operator==(const UserDefinedFormat&, const UserDefinedFormat&) = default;
};

// What Export offers when the settings hold no valid format:
// "自定义数据格式", "dat", fields in dialog order, no sequence number.
UserDefinedFormat ExportFallbackFormat();

// The rules over the file's lines, without touching the disk.
// ParseUserDefinedSection is true only when the whole section is valid; on
// false `format` may be partly filled and is not to be used.
bool ParseUserDefinedSection(const std::vector<std::string>& lines, UserDefinedFormat& format);
// Drops every empty line and every line of an earlier section, keeps the
// rest untrimmed and in order, and appends the section for `format`.
std::vector<std::string> ReplaceUserDefinedSection(const std::vector<std::string>& lines,
                                                   const UserDefinedFormat& format);

// Reads the section from the located settings file; false when there is no
// file or no valid section. A file that exists but cannot be read throws
// FileError.
bool ReadUserDefinedFormat(UserDefinedFormat& format, const SettingsDirs& dirs);
// Rewrites the settings file in the working directory, or the user's file
// for an installed program (throws FileError).
void WriteUserDefinedFormat(const UserDefinedFormat& format, const SettingsDirs& dirs);

// ---- The definition dialog's logic (the window itself lives in the app) ----

inline constexpr std::size_t kFormatNameMaxBytes = 30;
inline constexpr std::size_t kFileExtMaxBytes = 3;

// The five items of each position list, as shown (UTF-8), index = PointField.
inline constexpr std::array<std::string_view, 5> kPointFieldItems{"点号", "N", "E", "Z",
                                                                  "特征码"};

// The dialog's controls. `selected[k]` is the selected item of the list for
// position k + 1, or -1 when text typed into the box selects no item.
struct UserFormatDialogValues {
  std::string name;  // GBK
  std::string ext;   // GBK
  std::array<int, 5> selected{0, 1, 2, 3, 4};
  bool addSequence = false;

  friend bool operator==(const UserFormatDialogValues&, const UserFormatDialogValues&) = default;
};

// The controls when the dialog opens: the stored format when it is valid,
// otherwise the initial values "自定义1", "dat", dialog order, unchecked.
UserFormatDialogValues OpenUserFormatDialog(const SettingsDirs& dirs);
// The format that OK stores.
UserDefinedFormat UserFormatFromDialog(const UserFormatDialogValues& values);

// What keeps the dialog's values from making a definition that reads back,
// as a sentence for the user (UTF-8), or "" when OK may store them. OK
// refuses such values: stored, they would make the section invalid, and
// Export would quietly fall back to the default format.
struct UserFormatProblem {
  std::string message;  // "" when there is none
  int position = -1;    // the list (0-4) at fault, -1 for the name or none
};
UserFormatProblem CheckUserFormatDialog(const UserFormatDialogValues& values);

inline constexpr const char* kUserFormatNameMissing = "请输入数据格式名。";

}  // namespace ostrel
