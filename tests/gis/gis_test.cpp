// The GIS layer in-process: the list of systems and its search, axis order,
// zone numbers, the checks before writing, and what the writers and readers
// promise beyond what the command-line test reads back with GDAL's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/point_record_line.h"
#include "document/job.h"
#include "gis/coordinate_system.h"
#include "gis/gis_export.h"
#include "gis/gis_import.h"
#include "gis/gis_job.h"
#include "gis/grid_points.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel::gis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string Line(const std::string& nameUtf8, const std::string& n, const std::string& e,
                 const std::string& z = "1.000", const std::string& code = "C") {
  return BuildPointRecordLine(Utf8ToGbk(nameUtf8), Utf8ToGbk(code), n, e, z);
}

// Points near Wuhan in CGCS2000 CM 114E (EPSG:4547).
std::vector<std::string> WuhanLines() {
  return {Line("控制点1", "3375580.123", "528799.742"), Line("P2", "3377811.061", "533592.850")};
}

std::size_t IndexOf(const std::vector<SystemEntry>& list, const std::string& code) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const SystemEntry& s) { return s.code == code; });
  return static_cast<std::size_t>(it - list.begin());
}

TEST(SystemList, LocalThenChineseThenUtmThenTheRest) {
  const std::vector<SystemEntry> list = ListSystems();
  ASSERT_GT(list.size(), 1000u);
  EXPECT_EQ(list[0].code, "");
  EXPECT_EQ(list[0].group, SystemGroup::Local);
  // The 3° zones without the zone number lead, from CM 75E.
  EXPECT_EQ(list[1].code, "EPSG:4534");
  // Every CGCS2000 3° system, with and without the zone number, is Chinese.
  for (int code = 4513; code <= 4554; ++code) {
    const std::size_t at = IndexOf(list, "EPSG:" + std::to_string(code));
    ASSERT_LT(at, list.size()) << code;
    EXPECT_EQ(list[at].group, SystemGroup::China) << code;
    EXPECT_FALSE(list[at].description.empty()) << code;
  }
  EXPECT_LT(IndexOf(list, "EPSG:4547"), IndexOf(list, "EPSG:4526"));  // CM before zone
  EXPECT_LT(IndexOf(list, "EPSG:4526"), IndexOf(list, "EPSG:2383"));  // CGCS2000 before Xi'an 1980
  EXPECT_LT(IndexOf(list, "EPSG:2383"), IndexOf(list, "EPSG:2431"));  // before Beijing 1954
  EXPECT_LT(IndexOf(list, "EPSG:2431"), IndexOf(list, "EPSG:32650"));  // before UTM
  EXPECT_LT(IndexOf(list, "EPSG:32650"), IndexOf(list, "EPSG:32750"));  // north before south
  EXPECT_LT(IndexOf(list, "EPSG:32650"), IndexOf(list, "EPSG:4326"));  // UTM before the rest
  EXPECT_EQ(list[IndexOf(list, "EPSG:32650")].group, SystemGroup::Utm);
  EXPECT_EQ(list[IndexOf(list, "EPSG:4326")].group, SystemGroup::Other);
  EXPECT_EQ(list[IndexOf(list, "EPSG:4547")].description, "2000国家大地坐标系 3度带 中央子午线 114°E（E 不带带号）");
  EXPECT_EQ(list[IndexOf(list, "EPSG:4526")].description, "2000国家大地坐标系 3度带 第 38 带（E 带带号）");
}

struct SearchCase {
  const char* query;
  const char* first;  // the first entry found
  const char* alsoFound;
};

class SystemSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SystemSearch, FindsByCodeNameOrChineseShortName) {
  static const std::vector<SystemEntry> list = ListSystems();
  const SearchCase& c = GetParam();
  const std::vector<SystemEntry> found = SearchSystems(list, c.query);
  ASSERT_FALSE(found.empty()) << c.query;
  EXPECT_EQ(found[0].code, c.first) << c.query;
  EXPECT_LT(IndexOf(found, c.alsoFound), found.size()) << c.query;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SystemSearch,
    ::testing::Values(SearchCase{"4547", "EPSG:4547", "EPSG:4547"},
                      SearchCase{"epsg:4526", "EPSG:4526", "EPSG:4526"},
                      SearchCase{"cgcs2000 114e", "EPSG:4547", "EPSG:4547"},
                      SearchCase{"国家2000 第 38 带", "EPSG:4526", "EPSG:4526"},
                      SearchCase{"西安80 114", "EPSG:2383", "EPSG:2383"},
                      SearchCase{"北京54 3度带", "EPSG:2422", "EPSG:2431"},
                      SearchCase{"utm zone 50n", "EPSG:32650", "EPSG:32650"},
                      SearchCase{"Local", "", ""}));

TEST(SystemArgument, EpsgCodeOrLocal) {
  EXPECT_EQ(ParseSystemArgument("EPSG:4547"), "EPSG:4547");
  EXPECT_EQ(ParseSystemArgument("epsg:4547"), "EPSG:4547");
  EXPECT_EQ(ParseSystemArgument("local"), "");
  EXPECT_EQ(ParseSystemArgument("4547"), std::nullopt);
  EXPECT_EQ(ParseSystemArgument("EPSG:"), std::nullopt);
  EXPECT_EQ(ParseSystemArgument("EPSG:45x7"), std::nullopt);
}

TEST(CoordinateSystemTest, NorthingIsNAndEastingIsE) {
  const CoordinateSystem system("EPSG:4547");
  EXPECT_EQ(system.Code(), "EPSG:4547");
  EXPECT_EQ(system.Name(), "CGCS2000 / 3-degree Gauss-Kruger CM 114E");
  // On the central meridian E is 500 000 m whatever N is.
  const LonLat onMeridian = *system.ToWgs84({3375580.0, 500000.0});
  EXPECT_NEAR(onMeridian.lon, 114.0, 1e-9);
  EXPECT_NEAR(onMeridian.lat, 30.5, 0.01);
  const GridPos back = *system.FromWgs84(onMeridian);
  EXPECT_NEAR(back.n, 3375580.0, 1e-6);
  EXPECT_NEAR(back.e, 500000.0, 1e-6);
  // A geographic system: N is the latitude, E the longitude.
  const CoordinateSystem geographic("EPSG:4490");
  EXPECT_TRUE(geographic.IsGeographic());
  const LonLat same = *geographic.ToWgs84({30.5, 114.25});
  EXPECT_NEAR(same.lon, 114.25, 1e-6);
  EXPECT_NEAR(same.lat, 30.5, 1e-6);
}

TEST(CoordinateSystemTest, ZoneNumberInFrontOfE) {
  EXPECT_EQ(CoordinateSystem("EPSG:4526").ZonePrefix(), 38);
  EXPECT_EQ(CoordinateSystem("EPSG:4491").ZonePrefix(), 13);  // 6° zone 13
  EXPECT_EQ(CoordinateSystem("EPSG:4547").ZonePrefix(), std::nullopt);
  EXPECT_TRUE(CoordinateSystem("EPSG:4547").HasPlainEastings());
  EXPECT_TRUE(CoordinateSystem("EPSG:32650").HasPlainEastings());
  EXPECT_FALSE(CoordinateSystem("EPSG:4526").HasPlainEastings());
  EXPECT_FALSE(CoordinateSystem("EPSG:4326").ZonePrefix());
  // Zone 38 and CM 114E are one place.
  const LonLat a = *CoordinateSystem("EPSG:4526").ToWgs84({3375580.123, 38528799.742});
  const LonLat b = *CoordinateSystem("EPSG:4547").ToWgs84({3375580.123, 528799.742});
  EXPECT_NEAR(a.lon, b.lon, 1e-11);
  EXPECT_NEAR(a.lat, b.lat, 1e-11);
}

TEST(CoordinateSystemTest, UnknownSystemsAreRefused) {
  EXPECT_THROW(CoordinateSystem("EPSG:99999999"), GisError);
  EXPECT_THROW(CoordinateSystem("not a system"), GisError);
  // A vertical system places no point.
  EXPECT_THROW(CoordinateSystem("EPSG:5773"), GisError);
}

TEST(CoordinateSystemTest, DatumShiftUnknownForXian1980AndBeijing1954) {
  EXPECT_FALSE(CoordinateSystem("EPSG:4547").DatumShiftUnknown());
  EXPECT_FALSE(CoordinateSystem("EPSG:32650").DatumShiftUnknown());
  EXPECT_TRUE(CoordinateSystem("EPSG:2383").DatumShiftUnknown());
  EXPECT_TRUE(CoordinateSystem("EPSG:2431").DatumShiftUnknown());
}

struct FitCase {
  const char* label;
  const char* system;
  std::vector<std::string> lines;
  const char* said;  // a part of the one problem, or "" for none
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, TellsWhatDoesNotFit) {
  const FitCase& c = GetParam();
  const std::vector<std::string> problems =
      CheckFit(CoordinateSystem(c.system), PointsOfLines(c.lines).points);
  if (std::string(c.said).empty()) {
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
  } else {
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.said), std::string::npos) << problems[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fit,
    ::testing::Values(
        FitCase{"fits", "EPSG:4547", WuhanLines(), ""},
        FitCase{"fits with zone", "EPSG:4526", {Line("A", "3375580.12", "38528799.74")}, ""},
        FitCase{"zone 39 for zone 38", "EPSG:4526", {Line("A", "3375580.12", "39528799.74")}, "A"},
        FitCase{"no zone for zone 38", "EPSG:4526", {Line("NoZone", "3375580.12", "528799.74")}, "带号 38"},
        FitCase{"zone for a system without", "EPSG:4547", {Line("Z", "3375580.12", "38528799.74")},
                "第 38 带"},
        FitCase{"local coordinates", "EPSG:4547", {Line("L1", "100.000", "200.000")}, "使用范围"},
        FitCase{"another country", "EPSG:32650", {Line("U", "3375580.123", "528799.742")}, ""},
        FitCase{"far from the area", "EPSG:2383", {Line("F", "9000000.000", "528799.742")}, "F"},
        FitCase{"an easting past any survey", "EPSG:4547", {Line("E308", "3375580.12", "1e308")},
                "坐标超出任何测量的范围"},
        FitCase{"a northing past any survey, zone system", "EPSG:4526", {Line("N308", "-1e308", "38528799.74")},
                "N308"}),
    [](const auto& param) {
      std::string name = param.param.label;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(Coordinates, WrittenToTheMillimetreInElevenBytes) {
  EXPECT_EQ(CoordinateText(3375580.1234), "3375580.123");
  EXPECT_EQ(CoordinateText(528799.7426), "528799.743");
  EXPECT_EQ(CoordinateText(38528799.7426), "38528799.74");
  EXPECT_EQ(CoordinateText(-0.0001), "0.000");
  EXPECT_EQ(CoordinateText(12.5), "12.500");
}

TEST(ExportPlan, LeavesOutNonNumbersAndRefusesLonLatWithoutASystem) {
  std::vector<std::string> lines = WuhanLines();
  lines.push_back(Line("坏点", "abc", "528000"));
  const GisExportPlan plan = PlanGisExport(lines, GisFormat::GeoJson, "EPSG:4547");
  EXPECT_TRUE(plan.refusal.empty());
  EXPECT_TRUE(plan.misfits.empty());
  EXPECT_EQ(plan.points.points.size(), 2u);
  EXPECT_EQ(plan.points.leftOut, std::vector<std::string>{Utf8ToGbk("坏点")});
  for (GisFormat format : {GisFormat::GeoJson, GisFormat::Kml, GisFormat::Gpx}) {
    EXPECT_EQ(PlanGisExport(lines, format, "").refusal, NeedsSystemMessage(format));
  }
  for (GisFormat format : {GisFormat::GeoPackage, GisFormat::Shapefile, GisFormat::CsvLonLat}) {
    EXPECT_TRUE(PlanGisExport(lines, format, "").refusal.empty());
  }
  EXPECT_FALSE(PlanGisExport(lines, GisFormat::Kml, "EPSG:99999999").refusal.empty());
  EXPECT_FALSE(PlanGisExport({Line("X", "3375580.123", "528799.742")}, GisFormat::Kml, "EPSG:2383")
                   .note.empty());
}

TEST(GisFiles, AFailedWriteLeavesNothing) {
  TempDir dir;
  const std::string target = dir.File("no-such-folder/points.gpkg");
  const GridPoints points = PointsOfLines(WuhanLines());
  EXPECT_THROW(WriteGisFile(target, GisFormat::GeoPackage, points.points, "EPSG:4547"), std::exception);
  EXPECT_FALSE(fs::exists(target));
}

TEST(GisFiles, AShapefileWithoutASystemLosesTheOldPrj) {
  TempDir dir;
  const std::string target = dir.File("points.shp");
  const GridPoints points = PointsOfLines(WuhanLines());
  WriteGisFile(target, GisFormat::Shapefile, points.points, "EPSG:4547");
  ASSERT_TRUE(fs::exists(dir.File("points.prj")));
  WriteGisFile(target, GisFormat::Shapefile, points.points, kLocalSystemCode);
  EXPECT_FALSE(fs::exists(dir.File("points.prj")));
  EXPECT_TRUE(fs::exists(dir.File("points.cpg")));
  // Nothing of the staging is left behind.
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename().string().rfind(".ostrel-gis", 0), std::string::npos);
  }
}

// Points written without a system are taken to be in the system chosen
// when they are read back.
TEST(GisFiles, LocalPointsReadIntoAChosenSystemAsTheyAre) {
  TempDir dir;
  for (GisFormat format : {GisFormat::GeoPackage, GisFormat::Shapefile}) {
    const std::string target = dir.File(format == GisFormat::Shapefile ? "local.shp" : "local.gpkg");
    WriteGisFile(target, format, PointsOfLines(WuhanLines()).points, kLocalSystemCode);
    const GisImportResult read = ReadGisFile(target, format, "EPSG:4547");
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(RecordLineN(read.lines[0]), "3375580.123");
    EXPECT_EQ(RecordLineE(read.lines[1]), "533592.850");
  }
}

TEST(GisFiles, ReadBackCutsLongNamesAtACharacterAndStopsAtTheLimit) {
  TempDir dir;
  const std::string target = dir.File("many.gpkg");
  std::vector<GridPoint> points;
  for (int i = 0; i <= kMaxPoints; ++i) {
    GridPoint p;
    p.name = i == 0 ? Utf8ToGbk("很长的中文点名") : "P" + std::to_string(i);
    p.n = 3375580.0 + i;
    p.e = 528799.0;
    p.z = 1.0;
    points.push_back(p);
  }
  WriteGisFile(target, GisFormat::GeoPackage, points, "EPSG:4547");
  const GisImportResult read = ReadGisFile(target, GisFormat::GeoPackage, "EPSG:4547");
  ASSERT_EQ(read.lines.size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_EQ(read.beyondLimit, 1u);
  EXPECT_EQ(RecordLineName(read.lines[0]), Utf8ToGbk("很长的中"));
  EXPECT_EQ(read.shortened.size(), 1u);
  EXPECT_EQ(RecordLineN(read.lines[1]), "3375581.000");
  EXPECT_FALSE(ImportReport(read).empty());
}

TEST(GisJob, ImportedPointsMakeAChangedUntitledJob) {
  Job job;
  job.Modified = false;
  job.Untitled = false;
  test::ScriptedPrompts prompts;
  TakeImportedPoints(job, prompts, WuhanLines());
  EXPECT_TRUE(job.Modified);
  EXPECT_TRUE(job.Untitled);
  EXPECT_EQ(job.Panels[1], "点号总数:2");
  EXPECT_EQ(job.Table.Cell(kColName, 1), Utf8ToGbk("控制点1"));
  EXPECT_EQ(job.Table.Cell(kColE, 2), "533592.850");
}

}  // namespace
}  // namespace ostrel::gis
