// Which commands `ostrel` hands to ostrel-gis, and how ostrel-gis takes its
// arguments. `ostrel` keeps the GIS format names itself (it links nothing of
// the GIS layer): they must stay the layer's own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "gis/gis_format.h"

namespace ostrel::cli {
namespace {

TEST(GisDispatch, NamesAreTheGisLayersFormats) {
  for (const gis::GisFormatInfo& info : gis::GisFormats()) {
    EXPECT_TRUE(IsGisCommand({"ostrel", "export", info.name})) << info.name;
    EXPECT_EQ(IsGisCommand({"ostrel", "import", info.name}), info.importable) << info.name;
  }
  // The program's own formats, and anything else, stay with `ostrel`.
  for (const char* format : {"pts", "scs2002", "sv300", "cass", "csv", "dxf", "user", "polar", "dxf-header"}) {
    EXPECT_FALSE(IsGisCommand({"ostrel", "export", format})) << format;
    EXPECT_FALSE(IsGisCommand({"ostrel", "import", format})) << format;
  }
  EXPECT_FALSE(IsGisCommand({"ostrel", "listing", "geojson"}));
  EXPECT_FALSE(IsGisCommand({"ostrel", "export"}));
}

struct BadArguments {
  std::vector<std::string> argv;
  int exitCode;
  const char* said;
};

class GisArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(GisArguments, AreRefusedBeforeAnythingIsRead) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunGisCommand(GetParam().argv, Streams{out, err}), GetParam().exitCode);
  EXPECT_NE(err.str().find(GetParam().said), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GisArguments,
    ::testing::Values(
        BadArguments{{"ostrel", "export", "geojson", "in.BDT"}, kExitUsage, "usage"},
        BadArguments{{"ostrel", "export", "geojson", "in.BDT", "out", "--crs", "4547"}, kExitUsage,
                     "--crs takes EPSG:NNNN or local"},
        BadArguments{{"ostrel", "export", "geojson", "in.BDT", "out", "--crs"}, kExitUsage, "needs a value"},
        BadArguments{{"ostrel", "export", "geojson", "in.BDT", "out", "--name-field", "n"}, kExitUsage,
                     "unknown option --name-field"},
        BadArguments{{"ostrel", "import", "csv-lonlat", "in.csv", "out.BDT"}, kExitUsage, "usage"},
        BadArguments{{"ostrel", "export", "geojson", "in.TXT", "out", "--crs=EPSG:4547"}, kExitFailure,
                     "is not a point job"},
        BadArguments{{"ostrel", "import", "gpkg", "/no/such.gpkg", "out.BDT", "--crs", "EPSG:4547"},
                     kExitFailure, "/no/such.gpkg"}));

}  // namespace
}  // namespace ostrel::cli
