// Which commands go to ostrel-gis. The names are kept here as well as in
// the GIS layer (gis/gis_format.h; a test holds the two lists equal)
// because `ostrel` links nothing of that layer.
#include <array>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/qt_companion.h"

#ifndef OSTREL_GIS_BUILT
#define OSTREL_GIS_BUILT 1
#endif

namespace ostrel::cli {

namespace {

constexpr bool kGisBuilt = OSTREL_GIS_BUILT;
constexpr std::array<std::string_view, 6> kGisExportFormats{"geojson", "kml", "gpx",
                                                            "gpkg",    "shp", "csv-lonlat"};
constexpr std::array<std::string_view, 5> kGisImportFormats{"geojson", "kml", "gpx", "gpkg", "shp"};

template <typename Names>
bool Holds(const Names& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

bool IsGisCommand(const std::vector<std::string>& argv) {
  if (argv.size() < 3) return false;
  if (argv[1] == "export") return Holds(kGisExportFormats, argv[2]);
  if (argv[1] == "import") return Holds(kGisImportFormats, argv[2]);
  return false;
}

int ExecGisCompanion(const std::vector<std::string>& argv, Streams io) {
  if (!kGisBuilt) {
    io.err << "ostrel: " << argv.at(1) << ' ' << argv.at(2)
           << ": this build of ostrel has no GIS formats (built without PROJ and GDAL)\n";
    return kExitFailure;
  }
  return ExecCompanion(kGisCompanionName, argv, io);
}

}  // namespace ostrel::cli
