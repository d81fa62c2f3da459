// `ostrel measure`, run as the built program: the figures of two points and
// of a polygon, one line each, against cases worked by hand, and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "cli/run_tool.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

const std::string kControlPoint = "\xbf\xd8\xd6\xc6\xb5\xe3";  // 控制点 in GBK

// From A1 at N 3456000 E 512000: 控制点 100 m north, B2 150 m east, C3
// 50 m north and 75 m east with no height.
std::string JobBytes() {
  std::string bytes;
  bytes += BuildPointRecordLine(kControlPoint, "K1", "3456100.000", "512000.000", "10.000") + "\r\n";
  bytes += BuildPointRecordLine("A1", "", "3456000.000", "512000.000", "11.000") + "\r\n";
  bytes += BuildPointRecordLine("B2", "TREE", "3456000.000", "512150.000", "12.000") + "\r\n";
  bytes += BuildPointRecordLine("C3", "", "3456050.000", "512075.000", "") + "\r\n";
  bytes += BuildPointRecordLine("DUP", "", "1.000", "2.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("DUP", "", "3.000", "4.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("GAP", "", "", "4.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("X1", "", "0.000", "0.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("X2", "", "10.000", "10.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("X3", "", "10.000", "0.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("X4", "", "0.000", "10.000", "0.000") + "\r\n";
  // Numbers past any survey's coordinates.
  bytes += BuildPointRecordLine("BIG", "", "1e308", "0.000", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("NEG", "", "0.000", "-1e308", "0.000") + "\r\n";
  bytes += BuildPointRecordLine("HIGH", "", "3456000.000", "512150.000", "1e308") + "\r\n";
  return bytes;
}

struct MeasureCase {
  const char* what;
  std::vector<std::string> names;  // UTF-8, as typed
  int exitCode;
  const char* out;
  const char* err;  // part of standard error; "" for none at all
};

class MeasureCli : public testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureCli, Figures) {
  const MeasureCase& c = GetParam();
  test::TempDir dir;
  std::vector<std::string> args{"measure", dir.Write("job.BDT", JobBytes())};
  args.insert(args.end(), c.names.begin(), c.names.end());
  const test::ToolRun r = test::RunTool(dir, args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.out, c.out);
  if (*c.err == '\0') {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, MeasureCli,
    testing::Values(
        MeasureCase{"due east", {"A1", "B2"}, 0, "distance 150.000\nbearing 90°00'00\"\ndz +1.000\n", ""},
        // 100 m north and 150 m west: sqrt(32500) = 180.2776 m; the bearing
        // 360 - atan(150/100) = 303.690068 deg = 303 deg 41' 24.2".
        MeasureCase{"north-west, named in Chinese", {"B2", "控制点"}, 0,
                    "distance 180.278\nbearing 303°41'24\"\ndz -2.000\n", ""},
        // 50 north, 75 east: sqrt(8125) = 90.1388 m, atan(75/50) = 56 deg
        // 18' 35.8"; C3 has no height.
        MeasureCase{"no height", {"A1", "C3"}, 0, "distance 90.139\nbearing 56°18'36\"\ndz -\n", ""},
        MeasureCase{"one point twice", {"A1", "A1"}, 0, "distance 0.000\nbearing -\ndz 0.000\n", ""},
        // Legs of 100 and 150 m: 7500 m² = 11.25 亩; round 100 + 150 + 180.2776.
        MeasureCase{"triangle", {"控制点", "A1", "B2"}, 0, "area_m2 7500.000\narea_mu 11.2500\nperimeter 430.278\n", ""},
        MeasureCase{"triangle the other way", {"B2", "A1", "控制点"}, 0,
                    "area_m2 7500.000\narea_mu 11.2500\nperimeter 430.278\n", ""},
        MeasureCase{"bow tie", {"X1", "X2", "X3", "X4"}, 0, "area_m2 0.000\narea_mu 0.0000\nperimeter 48.284\n",
                    "sides of the polygon cross"},
        MeasureCase{"unknown name", {"A1", "Z9"}, 1, "", "no point is named Z9"},
        MeasureCase{"name on two rows", {"A1", "DUP"}, 1, "", "more than one point is named DUP (rows 5 6)"},
        MeasureCase{"no coordinates", {"GAP", "A1"}, 1, "", "point GAP (row 7) has no N or E"},
        MeasureCase{"one name", {"A1"}, 2, "", "usage: ostrel measure"},
        MeasureCase{"N past any survey", {"BIG", "A1"}, 1, "", "point BIG (row 12) has an N or E beyond"},
        MeasureCase{"E past any survey, in a polygon", {"A1", "B2", "NEG"}, 1, "", "point NEG (row 13) has an N or E"},
        MeasureCase{"Z past any survey", {"A1", "HIGH"}, 0, "distance 150.000\nbearing 90°00'00\"\ndz -\n",
                    "point HIGH (row 14) has a Z beyond"}),
    [](const testing::TestParamInfo<MeasureCase>& param) {
      std::string name = param.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(MeasureCli, InputThatIsNoPointJob) {
  test::TempDir dir;
  const test::ToolRun r = test::RunTool(dir, {"measure", dir.Write("job.TXT", "listing\r\n"), "A", "B"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not a point job"), std::string::npos) << r.err;
  EXPECT_EQ(test::RunTool(dir, {"measure", dir.File("none.BDT"), "A", "B"}).exitCode, 1);
}

}  // namespace
}  // namespace ostrel
