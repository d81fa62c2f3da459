#pragma once
// Export: writes the job's points in one of the outside formats, the
// user-defined one or DXF with a header; a measurement job with raw data
// exports its polar-coordinate list instead.
#include <string>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"
#include "exchange/data_format.h"
#include "exchange/user_defined_format.h"

namespace ostrel {

// The names (GBK) of the points whose N, E or Z is not a number
// (HasNumberCoordinates), in the order of `lines`. A DXF file cannot hold
// them: readers refuse a coordinate group that is not a number.
std::vector<std::string> PointsWithoutNumberCoordinates(const std::vector<std::string>& lines);

// The names (GBK) of the points of `lines` that `format` cannot hold
// (FormatCanWrite), in order: none for the formats that write any text.
std::vector<std::string> PointsFormatCannotWrite(const std::vector<std::string>& lines,
                                                 ExportFormat format);

// The question before a DXF export that would leave out `names` (GBK):
// Yes leaves them out, No writes nothing. Lists the first 20 names.
std::string DxfLeaveOutQuestion(const std::vector<std::string>& names);
// The same question for any format that cannot hold some points (DXF,
// LandXML, GSI-16, SDR33), naming its file kind.
std::string LeaveOutQuestion(const std::vector<std::string>& names, ExportFormat format);

// The points of `lines` whose name or code the instrument files (GSI-16,
// SDR33) write otherwise, each as "name（code） → written（written code）"
// (UTF-8; the codes only where there is one), in order.
std::vector<std::string> InstrumentTextChanges(const std::vector<std::string>& lines);
// The notice after such an export that names them (the first 20).
std::string InstrumentTextMessage(const std::vector<std::string>& changes);

// The user-defined format Export offers: the one in the settings in
// `dirs`, or ExportFallbackFormat when they hold no valid definition.
UserDefinedFormat ExportUserFormat(const SettingsDirs& dirs);

// What a DXF export does with points whose coordinates are not numbers
// (the answer to DxfLeaveOutQuestion).
enum class NonNumberPoints { LeaveOut, WriteNothing };

// The command. The point export first rebuilds JobLines from the table
// (also when the dialog is then cancelled), offers ExportUserFormat(dirs)
// and asks for the file and format. A DXF export (either kind) of points
// whose coordinates are not numbers then asks DxfLeaveOutQuestion (caption
// "警告"): Yes writes the other points, No writes nothing. Then
// ExportPointsFile. The other formats that cannot hold some points ask
// LeaveOutQuestion the same way. After a GSI-16 or SDR33 file, the points
// whose names or codes were written otherwise are named in one
// InstrumentTextMessage (caption "提示"). Returns whether a file was written.
// A file that cannot be read or written throws FileError.
bool ChooseAndExport(Job& job, JobPrompts& prompts, const SettingsDirs& dirs);

// The same with the settings looked for in the process's working directory
// and the program's directory.
bool ChooseAndExport(Job& job, JobPrompts& prompts);

// Export's work for points after its questions, with no job: `lines`,
// point record lines as a job keeps them (the JobLines that
// BuildLinesFromTable makes, or a file's lines through
// NormalisePointLines), written to `path` in `format` (`user` only for
// ExportFormat::UserDefined), replacing the file completely. For a format
// that cannot hold some points (DXF, LandXML: coordinates that are not
// numbers; GSI-16, SDR33: also numbers too large for their words), those
// points are left out, or (WriteNothing) nothing is written. Returns
// whether a file was written.
bool ExportPointsFile(const std::vector<std::string>& lines, const std::string& path,
                      ExportFormat format, const UserDefinedFormat& user,
                      NonNumberPoints nonNumbers);

// Export's work for a measurement job with raw data: its polar-coordinate
// list written to `path`. `progress` (may be null) follows the blocks, then
// the lines written; cancelled, it throws WorkCancelled and leaves the file
// that was at `path` as it was.
void ExportPolarListFile(const Job& job, const std::string& path, Progress* progress = nullptr);

}  // namespace ostrel
