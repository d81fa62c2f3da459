// `ostrel compute` and `ostrel import gsi|sdr|rw5`, run as the built
// program, on field books written by hand with their working.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/line_file.h"
#include "base/point_record_line.h"
#include "cli/run_tool.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

test::ToolRun RunIn(const test::TempDir& dir, const std::vector<std::string>& args) {
  return test::RunTool(dir, args, {dir.Path(), ""});
}

// S1 at N 1000, E 2000, H 100, i = t = 1.5. B1 stored at N 1100, E 2000:
// azimuth 0, read at 0, so the orientation is 0. P1: Hz 90, Z 90, S 50:
// azimuth 90, D 50, so N 1000, E 2050; H = 100 + 1.5 + 0 - 1.5 plus
// (1 - 0.13) x 50^2 / 12 742 000 = 0.00017 m, so 100.000 either way.
const char* const kRw5 =
    "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\r\n"
    "SP,PNB1,N 1100.000,E 2000.000,EL100.000,--CP\r\n"
    "OC,OPS1,N 1000.000,E 2000.000,EL100.000\r\n"
    "LS,HI1.500,HR1.500\r\n"
    "BK,OPS1,BPB1,BC0.0000\r\n"
    "SS,OPS1,FPP1,AR90.0000,ZE90.0000,SD50.000,--TREE\r\n";

TEST(ComputeCli, PointsAsAJobAndTheReportToAFile) {
  test::TempDir dir;
  const std::string input = dir.Write("day.rw5", kRw5);
  const std::string out = dir.File("out.BDT");
  const std::string report = dir.File("report.txt");
  for (const char* refraction : {"0.13", "off"}) {
    const test::ToolRun r = RunIn(dir, {"compute", "rw5", input, out, "--report", report, "--refraction", refraction});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(out),
              BuildPointRecordLine("P1", "TREE", "1000.000", "2050.000", "100.000") + "\r\n");
    const std::string text = ReadFileBytes(report);
    EXPECT_NE(text.find("测站 S1"), std::string::npos) << text;
    EXPECT_NE(text.find("后视 B1"), std::string::npos) << text;
    EXPECT_NE(text.find("超限项: 无"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("改正: ") + (refraction[0] == 'o' ? "关" : "开")), std::string::npos) << text;
  }
}

TEST(ComputeCli, AStationWithoutBacksightIsSaidToBeTakenAsOriented) {
  // GSI: S1 at E 1000, N 2000; P1 read at Hz 90, V 90, S 100: E 1100.
  test::TempDir dir;
  const std::string input = dir.Write(
      "day.gsi",
      "110001+000000S1 84..10+01000000 85..10+02000000 86..10+00100000 88..10+00001500\r\n"
      "110002+000000P1 21.104+09000000 22.104+09000000 31..00+00100000 87..10+00001500\r\n");
  const std::string out = dir.File("out.BDT");
  const test::ToolRun r = RunIn(dir, {"compute", "gsi", input, out, "--refraction", "off"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("未定向"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(out), BuildPointRecordLine("P1", "", "2000.000", "1100.000", "100.000") + "\r\n");
}

struct RefusedCase {
  const char* what;
  std::vector<std::string> args;  // "IN" and "OUT" stand for the files
  const char* input;
  int exitCode;
  const char* says;
};

class ComputeRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ComputeRefused, NothingIsWritten) {
  const RefusedCase& c = GetParam();
  test::TempDir dir;
  const std::string input = c.input ? dir.Write("in.txt", c.input) : std::string("/dev/zero");
  const std::string out = dir.File("out.BDT");
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "IN" ? input : a == "OUT" ? out : a);
  const test::ToolRun r = RunIn(dir, args);
  EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
  EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
  EXPECT_FALSE(std::filesystem::exists(dir.File("r.txt"))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComputeRefused,
    ::testing::Values(
        RefusedCase{"a bad word", {"compute", "gsi", "IN", "OUT", "--report", "r.txt"},
                    "110001+000000S1 84..10+01000000 85..10+02000000\r\n110002+000000P1 21.109+09000000\r\n", 1,
                    "第 2 行"},
        RefusedCase{"another format", {"compute", "sdr", "IN", "OUT"}, "P1,1,2,3\r\n", 1, "第 1 行"},
        RefusedCase{"a station without coordinates", {"compute", "rw5", "IN", "OUT"},
                    "MO,AD0,UN1,AU0\r\nOC,OPS1\r\n", 1, "第 2 行: 测站 S1 没有坐标"},
        RefusedCase{"an endless input", {"compute", "gsi", "IN", "OUT"}, nullptr, 1, "File too large"},
        RefusedCase{"an unknown format", {"compute", "nikon", "IN", "OUT"}, "", 2, "unknown field book format"},
        RefusedCase{"a bad coefficient", {"compute", "gsi", "IN", "OUT", "--refraction", "1.5"}, "", 2,
                    "--refraction"}));

TEST(ComputeCli, PointsPastTheLimitAreToldAndCanStopTheCommand) {
  // 16001 targets from one oriented station: two are past 15999.
  std::string gsi = "110001+000000S1 84..10+00000000 85..10+00000000\r\n";
  for (int i = 0; i < 16001; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "110002+%08d 21.104+09000000 22.104+09000000 31..00+00010000\r\n", i + 1);
    gsi += line;
  }
  test::TempDir dir;
  const std::string input = dir.Write("big.gsi", gsi);
  const std::string out = dir.File("out.BDT");
  test::ToolRun r = RunIn(dir, {"compute", "gsi", input, out, "--report", dir.File("r.txt"), "--fail-past-limit"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("2 个点超出"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out));
  r = RunIn(dir, {"compute", "gsi", input, out, "--report", dir.File("r.txt")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(SplitLines(ReadFileBytes(out)).size(), 15999u);
}

std::string Pad(const char* field) {
  std::string f = field;
  f.resize(16, ' ');
  return f;
}

TEST(ImportCli, CoordinateRecordsOfFieldBooksBecomePoints) {
  // 控制点一号 in UTF-8 is 10 bytes of GBK: cut to 控制点一 (8 bytes).
  struct Case {
    const char* format;
    std::string text;
    std::string expected;
  };
  const std::string cut = "\xbf\xd8\xd6\xc6\xb5\xe3\xd2\xbb";  // 控制点一 in GBK
  const std::vector<Case> cases = {
      {"gsi", "*110001+000000000000CP17 81..10+0000000501100000 82..10+0000003402000000 83..10+0000000000012000\r\n",
       BuildPointRecordLine("CP17", "", "3402000.000", "501100.000", "12.000") + "\r\n"},
      {"sdr",
       "00NMSDR33 V04-04.02 000001-JAN-26 08:00 111121\r\n"
       "08TP" + Pad("A7") + Pad("500.000") + Pad("300.000") + Pad("12.000") + Pad("PEG") + "\r\n",
       BuildPointRecordLine("A7", "PEG", "300.000", "500.000", "12.000") + "\r\n"},
      {"rw5", "SP,PN控制点一号,N 10.5,E 20.25,--K\r\n",
       BuildPointRecordLine(cut, "K", "10.500", "20.250", "0.000") + "\r\n"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string input = dir.Write("in.txt", c.text);
    const std::string out = dir.File("out.BDT");
    const test::ToolRun r = RunIn(dir, {"import", c.format, input, out});
    ASSERT_EQ(r.exitCode, 0) << c.format << ": " << r.err;
    EXPECT_EQ(ReadFileBytes(out), c.expected) << c.format;
    if (c.format == std::string("rw5")) {
      EXPECT_NE(r.err.find("已截短：控制点一号"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace ostrel
