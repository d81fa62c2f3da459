#pragma once
// The GIS formats: their names on the command line, their entries in the
// window's Export and Import, and what each needs. All are written and read
// through GDAL's vector drivers (OGR).
#include <optional>
#include <string_view>
#include <vector>

namespace ostrel::gis {

enum class GisFormat { GeoJson, Kml, Gpx, GeoPackage, Shapefile, CsvLonLat };

struct GisFormatInfo {
  GisFormat format;
  const char* name;       // the command line's FORMAT
  const char* entry;      // the file dialog's entry, "description(*.ext)|*.ext" (UTF-8)
  const char* driver;     // the GDAL driver that writes it
  bool needsLonLat;       // holds WGS 84 longitude and latitude only
  bool importable;
};

// Every GIS format in the order of the window's Export entries (after the
// program's own eight); the importable ones keep that order in Import.
const std::vector<GisFormatInfo>& GisFormats();
const GisFormatInfo& InfoOf(GisFormat format);

std::optional<GisFormat> GisExportFormatNamed(std::string_view name);
std::optional<GisFormat> GisImportFormatNamed(std::string_view name);
// The formats Export offers (all) and Import offers (those it reads).
std::vector<GisFormat> GisExportFormats();
std::vector<GisFormat> GisImportFormats();

}  // namespace ostrel::gis
