#pragma once
// The file dialogs of the job commands: their titles and filter lists, and
// which filter entry stands for which of the commands' choices (a job file
// kind, a format). A filter is one text of
// "description|pattern|description|pattern..." pairs; the Qt file dialog
// wants one entry per pair.
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/job_prompts.h"

namespace ostrel {

// A file dialog as a command's question configures it. `filter` is the
// "|"-separated list of description and pattern pairs.
struct FileDialogRequest {
  std::string title;
  std::string filter;
  std::string defaultExtension;  // e.g. "*.BDT"
  std::string fileName;          // initial file name (save dialogs)
  bool confirmOverwrite = false;
  int filterIndex = 1;           // the entry selected at first (1-based)
};

struct FileChoice {
  std::string path;     // native file-system path
  int filterIndex = 1;  // 1-based index of the chosen filter entry
};

// ---- titles and filters (UTF-8) ----------------------------------------------

inline constexpr const char* kOpenDialogTitle = "打开";
inline constexpr const char* kOpenDialogFilter =
    "全站仪坐标记录文件(*.BDT)|*.BDT|全站仪测量数据文件(*.TSM)|*.TSM|文本文件(*.TXT)|*.TXT";
inline constexpr const char* kSaveDialogTitle = "另存为";
inline constexpr const char* kDialogDefaultExtension = "*.BDT";

inline constexpr const char* kImportDialogTitle = "导入";
inline constexpr const char* kImportFilter =
    "拓普康 GTS700/600/800 Points(*.pts)|*.pts|SCS2002 坐标文件(*.dat)|*.dat|"
    "SV300坐标文件(*.dat)|*.dat|CASS5.X文件(*.DAT)|*.DAT|CSV文件(逗号分隔)(*.CSV)|*.CSV";
inline constexpr const char* kImportDefaultExtension = "*.pts";

inline constexpr const char* kExportDialogTitle = "导出为";
// The six fixed entries; the user-defined format is appended as the seventh.
inline constexpr const char* kExportFilter =
    "拓普康 GTS700/600/800 Points(*.pts)|*.pts|SCS2002 坐标文件(*.dat)|*.dat|"
    "SV300坐标文件(*.dat)|*.dat|CASS5.X文件(*.DAT)|*.DAT|CSV文件(逗号分隔)(*.CSV)|*.CSV|"
    "AutoCAD DXF 文件(*.DXF)|*.DXF";
inline constexpr const char* kExportDefaultExtension = "*.pts";
inline constexpr const char* kUserFormatEntrySuffix = "(自定义)";
// The eighth entry, after the user-defined one: DXF with a header section.
inline constexpr const char* kDxfHeaderFilterEntry = "AutoCAD R12 DXF 文件(含文件头)(*.DXF)|*.DXF";
inline constexpr const char* kPolarExportFilter = "极坐标格式数据(*.dat)|*.dat";
inline constexpr const char* kPolarExportDefaultExtension = "*.dat";

// ---- the commands' dialogs ---------------------------------------------------

FileDialogRequest OpenDialogRequest();

// Save As for the job `fileName`: one entry per kind, in the order given.
FileDialogRequest SaveAsDialogRequest(const std::vector<JobFileKind>& kinds,
                                      std::string_view fileName);
// The kind of entry `filterIndex` (1-based) of that dialog; the first kind
// for an entry it does not have.
JobFileKind SaveAsKindOfEntry(const std::vector<JobFileKind>& kinds, int filterIndex);

FileDialogRequest ImportDialogRequest();
// The format of an entry (1 to 5) of Import's filter; nothing for any other.
std::optional<ImportFormat> ImportFormatOfEntry(int filterIndex);

// Export's dialog with `user` as the seventh entry: its name and "(自定义)",
// then "*." and its extension, or "*.*" and no default extension when the
// extension is empty; the DXF with a header is the eighth.
FileDialogRequest ExportDialogRequest(const UserDefinedFormat& user);
// The format of an entry (1 to 8) of Export's filter; nothing for any other.
std::optional<ExportFormat> ExportFormatOfEntry(int filterIndex);

FileDialogRequest PolarExportDialogRequest();

// ---- filters in the Qt dialog --------------------------------------------------

// One Qt name filter per pair. The description is shown as it is (the dialog
// hides the part in parentheses that Qt reads its patterns from). Patterns
// stay plain ("*.BDT"); the widget dialog matches them regardless of case,
// as file dialogs do on the instrument users' systems, so "*.BDT" also lists
// "a.bdt". "*.*" is given as "*".
QStringList QtNameFilters(std::string_view pairs);
// The 0-based entry of `filters` that the dialog reports as `selected`, or -1.
int FilterEntryIndex(const QStringList& filters, const QString& selected);
// The extension of a pattern such as "*.BDT" ("BDT"), or "" for "*.*".
QString PatternExtension(const QString& pattern);
// The pattern of entry `index` (0-based) of the pairs, "" when none.
QString PatternOfEntry(std::string_view pairs, int index);

}  // namespace ostrel
