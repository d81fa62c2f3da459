#pragma once
// Import of points from a GIS file, through GDAL: the point features of
// every layer, transformed into the chosen system, become point record
// lines; other geometries are counted and named.
#include <cstddef>
#include <string>
#include <vector>

#include "gis/gis_format.h"

namespace ostrel::gis {

// The attribute fields that give a point's name and code (UTF-8). Empty:
// the usual ones, the first field called (in any case) "name" (or 点号,
// 点名), and "code" (or 特征码, 编码, or GPX's "type").
struct GisFields {
  std::string name;
  std::string code;
};

struct GisImportResult {
  std::vector<std::string> lines;       // point record lines (GBK), at most kMaxPoints
  std::vector<std::string> skipped;     // features that are no points: "name (kind)", UTF-8
  std::vector<std::string> misfits;     // points far outside the chosen system's area (CheckArea)
  std::vector<std::string> shortened;   // names or codes cut to the record line's 8 bytes (UTF-8)
  std::vector<std::string> unnamed;     // names given to points without one: "#" and the feature's number
  std::vector<std::string> controlled;  // names (and codes) whose control characters became spaces (UTF-8)
  std::size_t beyondLimit = 0;          // points past kMaxPoints, not imported
};

// The fields of the layers of `path` (UTF-8, each once, in the order met),
// for the choice of the name and code fields. Throws GisError.
std::vector<std::string> GisFileFields(const std::string& path, GisFormat format);

// Reads the points of `path` in `format` into the system `systemCode`
// ("EPSG:NNNN"). Every feature read becomes a point or is named in the
// result with its reason; a point without a name is named "#" and its
// number in the file, and control characters in names and codes become
// spaces. Positions are transformed from the layer's own system; a
// layer without one is taken to be in the chosen system already. Without a
// system (kLocalSystemCode) the positions are taken as they are, and a
// file of longitudes and latitudes is refused. Coordinates are written with
// three decimals. Throws GisError when the file cannot be read, a chosen
// field is missing, the system is unknown, a point's coordinates are not
// finite numbers, or a Shapefile's .shx or .dbf is missing or does not
// agree with its .shp; FileError for what the program reads from no file
// (a device, a pipe, a file past kMaxReadBytes).
GisImportResult ReadGisFile(const std::string& path, GisFormat format, const std::string& systemCode,
                            const GisFields& fields = {});

// What the user is told after an import, or empty: the features skipped,
// the names cut, the points beyond the limit (UTF-8).
std::string ImportReport(const GisImportResult& result);

}  // namespace ostrel::gis
