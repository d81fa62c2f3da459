// Which commands `ostrel` hands to ostrel-gis, and how ostrel-gis takes its
// arguments. `ostrel` keeps the GIS format names itself (it links nothing of
// the GIS layer): they must stay the layer's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "cli/cli.h"
#include "gis/gis_format.h"
#include "support/temp_dir.h"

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
                     kExitFailure, "/no/such.gpkg"},
        // --fail-past-limit takes no value, anywhere, for imports and exports alike.
        BadArguments{{"ostrel", "import", "gpkg", "/no/such.gpkg", "out.BDT", "--fail-past-limit"},
                     kExitFailure, "/no/such.gpkg"},
        BadArguments{{"ostrel", "export", "kml", "--fail-past-limit", "in.TXT", "out"}, kExitFailure,
                     "is not a point job"}));

// An export of more points than a job holds stops before writing when
// --fail-past-limit asks for that.
TEST(GisPointLimit, AnExportPastTheLimitStopsWhenAskedTo) {
  test::TempDir dir;
  std::string text;
  for (int i = 1; i <= 16001; ++i) text += BuildPointRecordLine("P" + std::to_string(i), "", "1", "2", "3") + "\r\n";
  const std::string input = dir.Write("big.BDT", text);
  const std::string output = dir.File("out.geojson");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunGisCommand({"ostrel", "export", "geojson", input, output, "--fail-past-limit"}, Streams{out, err}),
            kExitFailure);
  EXPECT_NE(err.str().find("之后的 2 个点超出"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--fail-past-limit"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace ostrel::cli
