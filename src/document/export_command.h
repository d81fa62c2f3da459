#pragma once
// Export: writes the job's points in one of six outside formats or the
// user-defined one, chosen by the save dialog's filter entry; a measurement
// job with raw data exports its polar-coordinate list instead.
#include <optional>
#include <string>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"
#include "exchange/data_format.h"
#include "exchange/user_defined_format.h"

namespace ostrel {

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

// The save dialog of the point export, with `user` as the seventh entry:
// its name and "(自定义)", then "*." and its extension, or "*.*" and no
// default extension when the extension is empty; the DXF with a header is
// the eighth.
FileDialogRequest ExportDialogRequest(const UserDefinedFormat& user);

// The dialog's polar export request.
FileDialogRequest PolarExportDialogRequest();

// The format of a filter entry (1 to 8); nothing for any other number.
std::optional<ExportFormat> ExportFormatOfEntry(int filterIndex);

// The names (GBK) of the points whose N, E or Z is not a number
// (HasNumberCoordinates), in the order of `lines`. A DXF file cannot hold
// them: readers refuse a coordinate group that is not a number.
std::vector<std::string> PointsWithoutNumberCoordinates(const std::vector<std::string>& lines);

// The question before a DXF export that would leave out `names` (GBK):
// Yes leaves them out, No writes nothing. Lists the first 20 names.
std::string DxfLeaveOutQuestion(const std::vector<std::string>& names);

// The command. The point export first rebuilds JobLines from the table
// (also when the dialog is then cancelled), reads the user-defined format
// from the settings in `dirs` (falling back to ExportFallbackFormat) and
// replaces the chosen file completely. A DXF export (either entry) of points whose
// coordinates are not numbers first asks DxfLeaveOutQuestion (caption
// "警告"): Yes writes the other points, No writes nothing. JobLines keep
// every point either way. Returns whether a file was written.
// A file that cannot be read or written throws FileError.
bool MenuJobExportClick(Job& job, JobPrompts& prompts, const SettingsDirs& dirs);

// The same with the settings looked for in the process's working directory
// and the program's directory.
bool MenuJobExportClick(Job& job, JobPrompts& prompts);

}  // namespace ostrel
