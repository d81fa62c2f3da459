// The export and import subcommands, run as the built program on fixture
// files: output compared byte for byte, exit codes and standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "base/line_file.h"
#include "exchange/data_format.h"
#include "exchange/dxf_header.h"
#include "exchange/instrument_points.h"
#include "cli/run_tool.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name;
}

// The tool run in the test's folder, where it looks for its settings first.
test::ToolRun RunInFolder(const test::TempDir& dir, const std::vector<std::string>& args) {
  return test::RunTool(dir, args, {dir.Path(), ""});
}

// ---- export ----

struct ExportCase {
  const char* format;
  const char* expected;
};

class ExportCliTest : public testing::TestWithParam<ExportCase> {};

TEST_P(ExportCliTest, WritesTheFileAsExportDoes) {
  test::TempDir dir;
  // The user-defined format comes from the working directory's settings.
  dir.Write("Commpara",
            "[ComPort1]\r\nPort=COM1\r\n\r\n[UserDefFormat1]\r\nDefName=U\r\nDefFileExt=txt\r\n"
            "DefOrderWord=312401\r\n");
  const std::string out = dir.File("out");
  const test::ToolRun r = RunInFolder(dir, {"export", GetParam().format, FixturePath("points.BDT"), out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(FixturePath(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportCliTest,
                         testing::Values(ExportCase{"pts", "points.pts"},
                                         ExportCase{"scs2002", "points_scs2002.dat"},
                                         ExportCase{"sv300", "points_sv300.dat"},
                                         ExportCase{"cass", "points_cass.DAT"},
                                         ExportCase{"csv", "points.CSV"},
                                         ExportCase{"dxf", "points.DXF"},
                                         ExportCase{"user", "points_user.txt"},
                                         ExportCase{"dxf-header", "points_header.DXF"},
                                         ExportCase{"gsi16", "points.gsi"}),
                         [](const testing::TestParamInfo<ExportCase>& p) {
                           std::string name = p.param.format;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST(ExportCli, LowerCaseBdtIsAPointJob) {
  test::TempDir dir;
  const std::string input = dir.Write("job.bdt", ReadFileBytes(FixturePath("points.BDT")));
  const std::string out = dir.File("out.pts");
  const test::ToolRun r = RunInFolder(dir, {"export", "pts", input, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(FixturePath("points.pts")));
}

TEST(ExportCli, ExistingOutputIsReplacedCompletely) {
  test::TempDir dir;
  const std::string out = dir.Write("out.CSV", std::string(4096, 'x'));
  const test::ToolRun r = RunInFolder(dir, {"export", "csv", FixturePath("points.BDT"), out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(FixturePath("points.CSV")));
}

// A DXF file never holds a coordinate that is not a number: such points are
// left out and named on standard error; the export still succeeds.
TEST(ExportCli, DxfLeavesOutPointsWithoutNumbersAndNamesThem) {
  test::TempDir dir;
  const std::string p1 = BuildPointRecordLine("P1", "", "100.5", "200", "3");
  const std::string bad = BuildPointRecordLine("BAD1", "", "1O0.5", "200", "3");
  const std::string p3 = BuildPointRecordLine("P3", "K", "101", "201", "4");
  const std::string input = dir.Write("job.BDT", p1 + "\r\n" + bad + "\r\n" + p3 + "\r\n");
  const std::string out = dir.File("out.DXF");
  const test::ToolRun r = RunInFolder(dir, {"export", "dxf", input, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(out), std::string(kDxfHead) + FormatDxfPoint(p1) + "\r\n" + FormatDxfPoint(p3) +
                                    "\r\n" + std::string(kDxfTail));
  EXPECT_NE(r.err.find("BAD1"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("P1"), std::string::npos) << r.err;

  const test::ToolRun withHeader = RunInFolder(dir, {"export", "dxf-header", input, out});
  ASSERT_EQ(withHeader.exitCode, 0) << withHeader.err;
  EXPECT_EQ(ReadFileBytes(out), BuildDxfWithHeader({p1, p3}));
  EXPECT_NE(withHeader.err.find("BAD1"), std::string::npos) << withHeader.err;
}

// LandXML and SDR33 carry the time of writing: held against the expected
// files with their stamps set to the ones there.
TEST(ExportCli, StampedFilesAsExportWritesThem) {
  test::TempDir dir;
  const std::string xml = dir.File("out.xml");
  test::ToolRun r = RunInFolder(dir, {"export", "landxml", FixturePath("points.BDT"), xml});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string stamped = std::regex_replace(
      ReadFileBytes(xml), std::regex(R"(date="[0-9-]{10}" time="[0-9:]{8}")"), R"(date="2026-12-18" time="07:40:00")");
  EXPECT_EQ(stamped, ReadFileBytes(FixturePath("points.xml")));

  const std::string sdr = dir.File("out.sdr");
  r = RunInFolder(dir, {"export", "sdr33", FixturePath("points.BDT"), sdr});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string written = ReadFileBytes(sdr);
  ASSERT_GE(written.size(), 40u);
  written.replace(24, 15, "18-DEC-26 07:40");
  EXPECT_EQ(written, ReadFileBytes(FixturePath("points.sdr")));
  // The Chinese names were written otherwise, and are told.
  EXPECT_NE(r.err.find("控制点（K1） → ___（K1）"), std::string::npos) << r.err;
}

// A GSI-16 word holds 16 digits: a larger number cannot be written, nor can
// text. Those points are left out and named; the others are written.
TEST(ExportCli, Gsi16LeavesOutWhatItsWordsCannotHold) {
  test::TempDir dir;
  const std::string p1 = BuildPointRecordLine("P1", "", "100.5", "200", "3");
  const std::string big = BuildPointRecordLine("BIG", "", "1E13", "200", "3");
  const std::string text = BuildPointRecordLine("TEXT", "", "1O0.5", "200", "3");
  const std::string input = dir.Write("job.BDT", p1 + "\r\n" + big + "\r\n" + text + "\r\n");
  const std::string out = dir.File("out.gsi");
  const test::ToolRun r = RunInFolder(dir, {"export", "gsi16", input, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(out), BuildGsi16File({p1}));
  EXPECT_NE(r.err.find("未写入 GSI-16 文件：BIG、TEXT"), std::string::npos) << r.err;
}

struct ExportFailureCase {
  const char* label;
  const char* input;  // a fixture, or a name in the temporary folder when missing
  bool inFixtures;
};

class ExportCliFailureTest : public testing::TestWithParam<ExportFailureCase> {};

TEST_P(ExportCliFailureTest, ExitsWithOneAndWritesNothing) {
  test::TempDir dir;
  const std::string input =
      GetParam().inFixtures ? FixturePath(GetParam().input) : dir.File(GetParam().input);
  const std::string out = dir.File("out");
  const test::ToolRun r = RunInFolder(dir, {"export", "pts", input, out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.empty());
  EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ExportCliFailureTest,
    testing::Values(ExportFailureCase{"NotAPointJob", "points.CSV", true},
                    ExportFailureCase{"MixedCaseExtension", "job.Bdt", false},
                    ExportFailureCase{"MissingJob", "missing.BDT", false}),
    [](const testing::TestParamInfo<ExportFailureCase>& p) { return std::string(p.param.label); });

// ---- import ----

struct ImportCase {
  const char* format;
  const char* input;
  const char* expected;
};

class ImportCliTest : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportCliTest, SavesTheImportedPointsAsAPointJob) {
  test::TempDir dir;
  const std::string out = dir.File("out.BDT");
  const test::ToolRun r = RunInFolder(dir, {"import", GetParam().format, FixturePath(GetParam().input), out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(FixturePath(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportCliTest,
                         testing::Values(ImportCase{"pts", "import.pts", "import_pts.BDT"},
                                         ImportCase{"scs2002", "import_scs2002.dat", "import_scs2002.BDT"},
                                         ImportCase{"sv300", "import_sv300.dat", "import_sv300.BDT"},
                                         ImportCase{"cass", "import_cass.DAT", "import_cass.BDT"},
                                         ImportCase{"csv", "import.CSV", "import_csv.BDT"},
                                         ImportCase{"landxml", "points.xml", "points.BDT"}),
                         [](const testing::TestParamInfo<ImportCase>& p) {
                           return std::string(p.param.format);
                         });

TEST(ImportCli, LinesWithoutNumbersAreKeptAndNamed) {
  test::TempDir dir;
  const std::string input = dir.Write("in.pts", "P1,200,100,5\r\nX,a,b,c\r\n");
  const std::string out = dir.File("out.BDT");
  const test::ToolRun r = RunInFolder(dir, {"import", "pts", input, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("第 2 行"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(out), BuildPointRecordLine("P1", "", "100", "200", "5") + "\r\n" +
                                    BuildPointRecordLine("X", "", "b", "a", "c") + "\r\n");
}

struct ImportFailureCase {
  const char* label;
  const char* format;
  const char* input;  // fixture name; "" for a missing file
  std::vector<std::string> errTexts;
};

class ImportCliFailureTest : public testing::TestWithParam<ImportFailureCase> {};

TEST_P(ImportCliFailureTest, ExitsWithOneExplainsAndCreatesNoOutput) {
  const ImportFailureCase& c = GetParam();
  test::TempDir dir;
  const std::string input = *c.input ? FixturePath(c.input) : dir.File("missing.pts");
  const std::string out = dir.File("out.BDT");
  const test::ToolRun r = RunInFolder(dir, {"import", c.format, input, out});
  EXPECT_EQ(r.exitCode, 1);
  for (const std::string& text : c.errTexts) {
    EXPECT_NE(r.err.find(text), std::string::npos) << "missing '" << text << "' in: " << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ImportCliFailureTest,
    testing::Values(
        ImportFailureCase{"RefusedScs2002", "scs2002", "refused_count_mismatch.dat",
                          {"数据格式不符，无法导入！"}},
        ImportFailureCase{"Scs2002EndingInEmptyLine", "scs2002", "refused_blank_after_e.dat",
                          {"数据格式不符，无法导入！"}},
        ImportFailureCase{"Sv300LineWithoutComma", "sv300", "sv300_empty_line.dat",
                          {"导入错误！", "第 2 行"}},
        ImportFailureCase{"MissingFile", "pts", "", {"导入错误！", "missing.pts"}},
        ImportFailureCase{"LandXmlWithADoctype", "landxml", "refused_doctype.xml",
                          {"导入错误！", "第 2 行", "DOCTYPE"}},
        ImportFailureCase{"XmlThatIsNotLandXml", "landxml", "not_landxml.xml",
                          {"数据格式不符，无法导入！"}}),
    [](const testing::TestParamInfo<ImportFailureCase>& p) { return std::string(p.param.label); });

// ---- the point limit ----

// An input of more points than a job holds: every command that leaves the
// rest out says how many (exit 0 as before); with --fail-past-limit it
// exits 1 instead and writes (or sends) nothing.
struct LimitCliCase {
  const char* label;
  std::vector<std::string> command;  // before INPUT and OUTPUT
  const char* input;                 // its name: the file is made by the test
  std::size_t dropped;
};

std::string BigInput(const std::string& name) {
  std::string text;
  const auto point = [](int i) { return "P" + std::to_string(i); };
  if (name.ends_with(".dat")) {
    text = "16001\r\n";
    for (int i = 1; i <= 16001; ++i) text += point(i) + "\r\nK\r\n1\r\n2\r\n3\r\n";
    return text + "E\r\n";
  }
  if (name.ends_with(".xml")) {
    text = "<LandXML><CgPoints>\n";
    for (int i = 1; i <= 16002; ++i) text += "<CgPoint name=\"" + point(i) + "\">1 2 3</CgPoint>\n";
    return text + "</CgPoints></LandXML>\n";
  }
  const int lines = name.ends_with(".BDT") ? 16001 : 16003;
  for (int i = 1; i <= lines; ++i) {
    text += name.ends_with(".BDT") ? BuildPointRecordLine(point(i), "", "1", "2", "3") : point(i) + ",1,2,3";
    text += "\r\n";
  }
  return text;
}

class PointLimitCli : public testing::TestWithParam<LimitCliCase> {};

TEST_P(PointLimitCli, SaysHowManyWereLeftOutAndFailsOnlyWhenAskedTo) {
  const LimitCliCase& c = GetParam();
  test::TempDir dir;
  const std::string input = dir.Write(c.input, BigInput(c.input));
  const std::string out = dir.File(c.command[0] == "plan" ? "out.svg" : "out.TXT");
  std::vector<std::string> args = c.command;
  args.push_back(input);
  args.push_back(out);
  const std::string told = ": " + input + " 中第 15999 个点之后的 " + std::to_string(c.dropped) +
                           " 个点超出一个工作文件最多可存的 15999 个点，未被处理。\n";
  test::ToolRun r = RunInFolder(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(out));
  std::filesystem::remove(out);

  args.push_back("--fail-past-limit");
  r = RunInFolder(dir, args);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--fail-past-limit"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PointLimitCli,
    testing::Values(LimitCliCase{"Listing", {"listing"}, "big.BDT", 2},
                    LimitCliCase{"ExportCsv", {"export", "csv"}, "big.BDT", 2},
                    LimitCliCase{"ExportDxf", {"export", "dxf"}, "big.BDT", 2},
                    LimitCliCase{"ImportCsv", {"import", "csv"}, "big.CSV", 4},
                    LimitCliCase{"ImportPts", {"import", "pts"}, "big.pts", 4},
                    LimitCliCase{"ImportScs2002", {"import", "scs2002"}, "big.dat", 2},
                    LimitCliCase{"ImportLandXml", {"import", "landxml"}, "big.xml", 3},
                    LimitCliCase{"ExportGsi16", {"export", "gsi16"}, "big.BDT", 2},
                    LimitCliCase{"Plan", {"plan"}, "big.BDT", 2}),
    [](const testing::TestParamInfo<LimitCliCase>& p) { return std::string(p.param.label); });

// The limit cuts the file's lines, but what is told, and what
// --fail-past-limit stops for, is the points lost: blank lines between the
// points, or after the last, are none.
TEST(PointLimitCli, CountsThePointsLeftOutNotTheLines) {
  struct Case {
    const char* what;
    std::vector<std::string> command;
    const char* input;
    bool blankBetween;  // else the blank lines follow the points
    int points;
    int trailingBlanks;
    std::size_t told;  // 0: nothing left out
  };
  const auto point = [](const std::string& input, int i) {
    const std::string name = "P" + std::to_string(i);
    return input.ends_with(".BDT") ? BuildPointRecordLine(name, "", "1", "2", "3") : name + ",1,2,3";
  };
  for (const Case& c : {
           Case{"listing, a blank line after each point", {"listing"}, "gaps.BDT", true, 12000, 0, 4000},
           Case{"import, a blank line after each point", {"import", "csv"}, "gaps.CSV", true, 12000, 0, 4000},
           Case{"listing, blank lines after the last point", {"listing"}, "tail.BDT", false, 15999, 4001, 0},
           Case{"import, blank lines after the last point", {"import", "csv"}, "tail.CSV", false, 15999, 4001, 0},
       }) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    std::string text;
    for (int i = 1; i <= c.points; ++i) text += point(c.input, i) + (c.blankBetween ? "\r\n\r\n" : "\r\n");
    for (int i = 0; i < c.trailingBlanks; ++i) text += "\r\n";
    const std::string input = dir.Write(c.input, text);
    const std::string out = dir.File("out.TXT");
    std::vector<std::string> args = c.command;
    args.insert(args.end(), {input, out, "--fail-past-limit"});
    const test::ToolRun r = RunInFolder(dir, args);
    if (c.told == 0) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err.find("超出"), std::string::npos) << r.err;
      EXPECT_EQ(SplitLines(ReadFileBytes(out)).size(), static_cast<std::size_t>(c.points));
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_NE(r.err.find("之后的 " + std::to_string(c.told) + " 个点超出"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
}

// A send of more points than a job holds names the points it leaves out;
// with --fail-past-limit it opens no port.
TEST(PointLimitCli, SendTellsAndFailsBeforeThePortWhenAskedTo) {
  test::TempDir dir;
  const std::string input = dir.Write("big.BDT", BigInput("big.BDT"));
  const std::string port = dir.File("no-such-port");
  test::ToolRun r = RunInFolder(dir, {"send", "--port", port, input});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("之后的 2 个点超出"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("无法打开串口"), std::string::npos) << r.err;
  r = RunInFolder(dir, {"send", "--fail-past-limit", "--port", port, input});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("之后的 2 个点超出"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("无法打开串口"), std::string::npos) << r.err;
}

// An endless input, and one that starts with UTF-8's byte order mark.
TEST(ImportCli, AnEndlessInputIsTooLarge) {
  test::TempDir dir;
  const test::ToolRun r = RunInFolder(dir, {"import", "csv", "/dev/zero", dir.File("out")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("/dev/zero\": File too large (more than 256 MiB)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

TEST(ImportCli, AByteOrderMarkIsLeftOutAndTheNamesAreSaidToBeUtf8) {
  test::TempDir dir;
  const std::string input = dir.Write("utf8.CSV", "\xEF\xBB\xBF" "P1,1,2,3\r\n");
  const std::string out = dir.File("out.BDT");
  const test::ToolRun r = RunInFolder(dir, {"import", "csv", input, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("UTF-8"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(out), BuildPointRecordLine("P1", "", "1", "2", "3") + "\r\n");
}

// ---- arguments ----

struct UsageCase {
  const char* label;
  std::vector<std::string> args;
};

class ExchangeUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(ExchangeUsageTest, WrongArgumentsExitWithTwoAndUsage) {
  test::TempDir dir;
  const test::ToolRun r = RunInFolder(dir, GetParam().args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ExchangeUsageTest,
    testing::Values(UsageCase{"ExportNoArguments", {"export"}},
                    UsageCase{"ExportMissingOutput", {"export", "pts", "in.BDT"}},
                    UsageCase{"ExportExtraArgument", {"export", "pts", "in.BDT", "out", "more"}},
                    UsageCase{"ExportUnknownFormat", {"export", "xyz", "in.BDT", "out"}},
                    UsageCase{"ImportNoArguments", {"import"}},
                    UsageCase{"ImportMissingOutput", {"import", "csv", "in.CSV"}},
                    // DXF and the user-defined format are written, never read.
                    UsageCase{"ImportDxf", {"import", "dxf", "in.DXF", "out"}},
                    UsageCase{"ImportUser", {"import", "user", "in.dat", "out"}},
                    // The GSI-16 coordinate file is a format to write, not to read.
                    UsageCase{"ImportGsi16", {"import", "gsi16", "in.gsi", "out"}}),
    [](const testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
