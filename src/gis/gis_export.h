#pragma once
// Export of the job's points to a GIS format, through GDAL. The window and
// the command-line tool first make the plan (what will be left out, what
// does not fit, whether the format can be written at all), tell or ask the
// user, and only then write.
#include <string>
#include <vector>

#include "gis/gis_format.h"
#include "gis/grid_points.h"

namespace ostrel::gis {

// Longitudes and latitudes are written with this many decimals (about
// 0.1 mm on the ground).
inline constexpr int kLonLatDecimals = 9;

struct GisExportPlan {
  GridPoints points;  // the points written, and the names of those left out
  // Non-empty: the export cannot be made (a format of longitudes and
  // latitudes with "Local (no system)", or an unknown system); UTF-8.
  std::string refusal;
  // What does not fit the chosen system (CheckFit), told before writing.
  std::vector<std::string> misfits;
  // A remark about the accuracy of the longitudes and latitudes, or empty.
  std::string note;
};

// The plan for writing the points of `lines` (point record lines,
// normalised as Export normalises them) in `format` with the system
// `systemCode` ("EPSG:NNNN", or kLocalSystemCode).
GisExportPlan PlanGisExport(const std::vector<std::string>& lines, GisFormat format,
                            const std::string& systemCode);

// Writes `points` to `path` in `format`. GDAL writes into memory, and the
// files go to the disk as every output of the program does (line_file.h):
// OUTPUT is the file written whatever its extension, a link is followed, a
// read-only file, a device or a pipe is refused, the owner and permissions
// are kept, and a failed write (a full disk) leaves the old file as it was.
// A Shapefile (whose name must end in .shp) is replaced as a set: its .shx,
// .dbf, .prj and .cpg beside it, and an old .prj or index that the new set
// has none of goes. Throws GisError (with GDAL's reason) or FileError.
void WriteGisFile(const std::string& path, GisFormat format, const std::vector<GridPoint>& points,
                  const std::string& systemCode);

// The refusal of a format that needs longitudes and latitudes without a
// system.
std::string NeedsSystemMessage(GisFormat format);
// The question before an export that would leave out `names` (GBK): Yes
// leaves them out, No writes nothing.
std::string LeaveOutQuestion(GisFormat format, const std::vector<std::string>& names);
// The line the command-line tool writes after such an export.
std::string LeftOutMessage(GisFormat format, const std::vector<std::string>& names);

}  // namespace ostrel::gis
