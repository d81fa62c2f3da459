#include "document/export_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "base/line_file.h"
#include "exchange/dxf_header.h"
#include "exchange/instrument_points.h"
#include "rawdata/polar_list.h"
#include "rawdata/raw_block_builder.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name);
}

void SetRow(Job& job, int row, std::string name, std::string n, std::string e, std::string z,
            std::string code) {
  job.Table.SetCell(kColName, row, std::move(name));
  job.Table.SetCell(kColN, row, std::move(n));
  job.Table.SetCell(kColE, row, std::move(e));
  job.Table.SetCell(kColZ, row, std::move(z));
  job.Table.SetCell(kColCode, row, std::move(code));
}

class ExportCommandTest : public testing::Test {
 protected:
  ExportCommandTest() {
    std::filesystem::create_directory(dir.File("cwd"));
    std::filesystem::create_directory(dir.File("prog"));
    dirs = SettingsDirs{dir.File("cwd"), dir.File("prog")};
  }

  // Exports `job` as `format` into a file and returns its bytes.
  std::string Export(Job& job, ExportFormat format) {
    const std::string path = dir.File("out");
    prompts.exportChoices.push_back(ExportChoice{path, format});
    EXPECT_TRUE(ChooseAndExport(job, prompts, dirs));
    return ReadFileBytes(path);
  }

  test::TempDir dir;
  SettingsDirs dirs;
  test::ScriptedPrompts prompts;
};

// ---- The dialog ----

struct DialogCase {
  const char* label;
  const char* settings;  // nullptr: no settings file
  std::string name;      // GBK
  std::string extension;
};

class ExportDialogTest : public ExportCommandTest,
                         public testing::WithParamInterface<DialogCase> {};

TEST_P(ExportDialogTest, OffersTheUserDefinedFormatOfTheSettings) {
  const DialogCase& c = GetParam();
  if (c.settings != nullptr) dir.Write("cwd/Commpara", c.settings);
  Job job;
  prompts.exportChoices.push_back(std::nullopt);
  EXPECT_FALSE(ChooseAndExport(job, prompts, dirs));
  ASSERT_EQ(prompts.exportDialogs.size(), 1u);
  EXPECT_EQ(prompts.exportDialogs[0].FormatName, c.name);
  EXPECT_EQ(prompts.exportDialogs[0].FileExt, c.extension);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ExportDialogTest,
    testing::Values(
        DialogCase{"NoSettingsFile", nullptr, ExportFallbackFormat().FormatName,
                   ExportFallbackFormat().FileExt},
        DialogCase{"InvalidSection", "[UserDefFormat1]\r\nDefName=\r\nDefFileExt=txt\r\nDefOrderWord=012340\r\n",
                   ExportFallbackFormat().FormatName,
                   ExportFallbackFormat().FileExt},
        DialogCase{"StoredFormat", "[UserDefFormat1]\r\nDefName=My Fmt\r\nDefFileExt=txt\r\nDefOrderWord=012340\r\n",
                   "My Fmt", "txt"},
        DialogCase{"EmptyExtension", "[UserDefFormat1]\r\nDefName=Any\r\nDefFileExt=\r\nDefOrderWord=012340\r\n",
                   "Any", ""}),
    [](const testing::TestParamInfo<DialogCase>& p) { return std::string(p.param.label); });

// ---- What is exported ----

TEST_F(ExportCommandTest, RebuildsJobLinesFromTheTableEvenWhenCancelled) {
  Job job;
  job.JobLines = {"stale line"};
  SetRow(job, 1, "P1", "1", "2", "", "");
  SetRow(job, 2, "HALF", "1", "", "3", "");  // no E: not a point
  SetRow(job, 4, "P4", "4", "5", "6", "K");
  prompts.exportChoices.push_back(std::nullopt);
  EXPECT_FALSE(ChooseAndExport(job, prompts, dirs));
  EXPECT_EQ(job.JobLines, (std::vector<std::string>{BuildPointRecordLine("P1", "", "1", "2", "0.000"),
                                                    BuildPointRecordLine("P4", "K", "4", "5", "6")}));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

TEST_F(ExportCommandTest, Sv300NumbersTheFilledRowsWithoutGaps) {
  Job job;
  SetRow(job, 2, "A", "1", "2", "3", "");
  SetRow(job, 7, "B", "4", "5", "6", "");
  EXPECT_EQ(Export(job, ExportFormat::Sv300), "1,A,,1,2,3\r\n2,B,,4,5,6\r\n");
}

// Every format has its writer; the fixture job in each format, through the
// command's questions and written by value alike.
struct FormatCase {
  const char* label;
  ExportFormat format;
  const char* file;
};

class ExportFormatTest : public ExportCommandTest, public testing::WithParamInterface<FormatCase> {
 protected:
  void SetUp() override {
    dir.Write("cwd/Commpara",
              "[UserDefFormat1]\r\nDefName=U\r\nDefFileExt=txt\r\nDefOrderWord=312401\r\n");
    job.JobLines = SplitLines(Fixture("points.BDT"));
    LoadLinesIntoTable(job);
  }
  Job job;
};

TEST_P(ExportFormatTest, AskedFormatDecidesTheWriter) {
  EXPECT_EQ(Export(job, GetParam().format), Fixture(GetParam().file));
}

TEST_P(ExportFormatTest, FormatGivenByValueWritesTheSameFile) {
  const std::string path = dir.File("by-value");
  BuildLinesFromTable(job);
  EXPECT_TRUE(ExportPointsFile(job.JobLines, path, GetParam().format, ExportUserFormat(dirs),
                               NonNumberPoints::WriteNothing));
  EXPECT_EQ(ReadFileBytes(path), Fixture(GetParam().file));
  EXPECT_TRUE(prompts.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFormatTest,
    testing::Values(FormatCase{"pts", ExportFormat::Pts, "points.pts"},
                    FormatCase{"scs2002", ExportFormat::Scs2002, "points_scs2002.dat"},
                    FormatCase{"sv300", ExportFormat::Sv300, "points_sv300.dat"},
                    FormatCase{"cass", ExportFormat::Cass, "points_cass.DAT"},
                    FormatCase{"csv", ExportFormat::Csv, "points.CSV"},
                    FormatCase{"dxf", ExportFormat::Dxf, "points.DXF"},
                    FormatCase{"user", ExportFormat::UserDefined, "points_user.txt"},
                    FormatCase{"dxf_header", ExportFormat::DxfHeader, "points_header.DXF"}),
    [](const testing::TestParamInfo<FormatCase>& p) { return std::string(p.param.label); });

TEST_F(ExportCommandTest, UserEntryWithoutSettingsWritesTheFallbackFormat) {
  Job job;
  SetRow(job, 1, "P1", "100.000", "200.000", "5.000", "");
  SetRow(job, 2, "P2", "1", "2", "3", "K");
  EXPECT_EQ(Export(job, ExportFormat::UserDefined), "P1,100.000,200.000,5.000\r\nP2,1,2,3,K\r\n");
}

TEST_F(ExportCommandTest, FormatIsReadAfreshAtEveryExport) {
  Job job;
  SetRow(job, 1, "P1", "1", "2", "3", "K");
  dir.Write("cwd/Commpara", "[UserDefFormat1]\r\nDefName=A\r\nDefFileExt=a\r\nDefOrderWord=012340\r\n");
  EXPECT_EQ(Export(job, ExportFormat::UserDefined), "P1,1,2,3,K\r\n");
  WriteUserDefinedFormat(UserDefinedFormat{"B", "b", {4, 3, 2, 1, 0}, 1}, dirs);
  EXPECT_EQ(Export(job, ExportFormat::UserDefined), "1,K,3,2,1,P1\r\n");
}

TEST_F(ExportCommandTest, ExistingFileIsReplacedCompletely) {
  dir.Write("out", std::string(5000, 'x'));
  Job job;
  SetRow(job, 1, "P1", "1", "2", "3", "");
  EXPECT_EQ(Export(job, ExportFormat::Pts), "P1,2,1,3,\r\n");
}

TEST_F(ExportCommandTest, EmptyTableGivesAnEmptyFileAndADxfWithHeadAndTail) {
  Job job;
  EXPECT_EQ(Export(job, ExportFormat::Scs2002), "");
  EXPECT_EQ(Export(job, ExportFormat::Dxf), "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF");
}

// A file that cannot be created is reported rather than passed over in
// silence, and the command writes nothing anywhere.
TEST_F(ExportCommandTest, UnwritableTargetRaisesAFileError) {
  Job job;
  SetRow(job, 1, "P1", "1", "2", "3", "");
  prompts.exportChoices.push_back(ExportChoice{dir.File("no-such-folder/out.pts"), ExportFormat::Pts});
  EXPECT_THROW(ChooseAndExport(job, prompts, dirs), FileError);
}

// ---- DXF and coordinates that are not numbers ----

// A table with two points a DXF reader could not read (N not a number, Z
// with two points) between two good ones.
Job JobWithUnfitPoints() {
  Job job;
  SetRow(job, 1, "P1", "1", "2", "3", "");
  SetRow(job, 2, "P2", "abc", "2", "3", "");
  SetRow(job, 3, "P3", "1", "2", "1.2.3", "");
  SetRow(job, 4, "P4", "-4.5", "5E2", "", "K");
  return job;
}

TEST_F(ExportCommandTest, DxfAsksAndYesLeavesOutPointsWithoutNumbers) {
  Job job = JobWithUnfitPoints();
  prompts.yesNoAnswers.push_back(true);
  const std::string written = Export(job, ExportFormat::Dxf);
  prompts.yesNoAnswers.push_back(true);
  // The DXF with a header asks the same and holds the same points.
  EXPECT_EQ(Export(job, ExportFormat::DxfHeader), BuildDxfWithHeader({job.JobLines[0], job.JobLines[3]}));
  EXPECT_EQ(prompts.questions.size(), 2u);
  ASSERT_FALSE(prompts.questions.empty());
  EXPECT_EQ(prompts.questions[0].text,
            "下列点的坐标不是数值，不能写入 DXF 文件：\nP2、P3\n是否略去这些点，导出其余的点？选“否”则不导出。");
  EXPECT_EQ(prompts.questions[0].caption, "警告");
  EXPECT_EQ(prompts.questions[0].icon, MessageIcon::Warning);
  // The good points byte for byte as ever; the job keeps all four.
  EXPECT_EQ(written, std::string(kDxfHead) + FormatDxfPoint(job.JobLines[0]) + "\r\n" +
                         FormatDxfPoint(job.JobLines[3]) + "\r\n" + std::string(kDxfTail));
  EXPECT_EQ(job.JobLines.size(), 4u);
}

TEST_F(ExportCommandTest, DxfNoWritesNothing) {
  dir.Write("out", "old bytes");
  Job job = JobWithUnfitPoints();
  prompts.exportChoices.push_back(ExportChoice{dir.File("out"), ExportFormat::Dxf});
  prompts.yesNoAnswers.push_back(false);
  EXPECT_FALSE(ChooseAndExport(job, prompts, dirs));
  EXPECT_EQ(ReadFileBytes(dir.File("out")), "old bytes");
}

// Only DXF asks: the other formats write every text as it stands.
TEST_F(ExportCommandTest, OtherFormatsWriteTextCoordinatesWithoutAsking) {
  Job job = JobWithUnfitPoints();
  EXPECT_EQ(Export(job, ExportFormat::Pts), "P1,2,1,3,\r\nP2,2,abc,3,\r\nP3,2,1,1.2.3,\r\nP4,5E2,-4.5,0.000,K\r\n");
  EXPECT_TRUE(prompts.questions.empty());
}

// The DXF answer given by value: no question, the same files as Yes and No.
struct AnswerCase {
  const char* label;
  ExportFormat format;
  NonNumberPoints answer;
  bool written;
};

class DxfAnswerTest : public ExportCommandTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(DxfAnswerTest, LeavesOutThePointsOrWritesNothing) {
  const AnswerCase& c = GetParam();
  dir.Write("out", "old bytes");
  Job job = JobWithUnfitPoints();
  BuildLinesFromTable(job);
  EXPECT_EQ(ExportPointsFile(job.JobLines, dir.File("out"), c.format, ExportUserFormat(dirs),
                             c.answer),
            c.written);
  const std::vector<std::string> good = {job.JobLines[0], job.JobLines[3]};
  EXPECT_EQ(ReadFileBytes(dir.File("out")),
            c.written ? BuildExportFile(good, c.format, ExportUserFormat(dirs)) : "old bytes");
  EXPECT_EQ(job.JobLines.size(), 4u);
  EXPECT_TRUE(prompts.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DxfAnswerTest,
    testing::Values(AnswerCase{"dxf_leave_out", ExportFormat::Dxf, NonNumberPoints::LeaveOut, true},
                    AnswerCase{"dxf_nothing", ExportFormat::Dxf, NonNumberPoints::WriteNothing,
                               false},
                    AnswerCase{"header_leave_out", ExportFormat::DxfHeader,
                               NonNumberPoints::LeaveOut, true},
                    AnswerCase{"header_nothing", ExportFormat::DxfHeader,
                               NonNumberPoints::WriteNothing, false},
                    AnswerCase{"gsi16_leave_out", ExportFormat::Gsi16, NonNumberPoints::LeaveOut,
                               true},
                    AnswerCase{"gsi16_nothing", ExportFormat::Gsi16, NonNumberPoints::WriteNothing,
                               false}),
    [](const testing::TestParamInfo<AnswerCase>& p) { return std::string(p.param.label); });

// A GSI-16 file cannot hold a number beyond its 16 digits either; the
// question says so. Names the instrument cannot show are told after writing.
TEST_F(ExportCommandTest, Gsi16AsksForUnfitPointsAndTellsChangedNames) {
  Job job;
  SetRow(job, 1, "P1", "1", "2", "3", "");
  SetRow(job, 2, "BIG", "1E13", "2", "3", "");
  SetRow(job, 3, "TEXT", "1", "x", "3", "");
  SetRow(job, 4, "\xBF\xD8" "1", "1", "2", "3", "\xB7\xBF");  // 控1, code 房
  prompts.yesNoAnswers.push_back(true);
  const std::string written = Export(job, ExportFormat::Gsi16);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].text,
            "下列点的坐标不是数值或超出该格式的位数，不能写入 GSI-16 文件：\nBIG、TEXT\n"
            "是否略去这些点，导出其余的点？选“否”则不导出。");
  EXPECT_EQ(written, BuildGsi16File({job.JobLines[0], job.JobLines[3]}));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "仪器只能显示英文字母、数字和符号：下列点号或特征码中的汉字、空格等字符已写为 _，"
            "在仪器上请按右边的点号查找：\n控1（房） → _1（_）");
  EXPECT_EQ(prompts.messages[0].caption, "提示");
}

// The answer is only about DXF: another format writes every point.
TEST_F(ExportCommandTest, NonDxfFormatByValueWritesEveryPointWhateverTheAnswer) {
  Job job = JobWithUnfitPoints();
  BuildLinesFromTable(job);
  EXPECT_TRUE(ExportPointsFile(job.JobLines, dir.File("out"), ExportFormat::Pts,
                               ExportUserFormat(dirs), NonNumberPoints::WriteNothing));
  EXPECT_EQ(ReadFileBytes(dir.File("out")),
            "P1,2,1,3,\r\nP2,2,abc,3,\r\nP3,2,1,1.2.3,\r\nP4,5E2,-4.5,0.000,K\r\n");
}

TEST(PointsWithoutNumberCoordinates, NamesThePointsInOrder) {
  const std::vector<std::string> lines = {
      BuildPointRecordLine("OK", "", "1", "+2.5e-3", "-3."),
      BuildPointRecordLine("EMPTYZ", "", "1", "2", ""),  // written empty as ever
      BuildPointRecordLine("EMPTYN", "", "", "2", "3"),
      BuildPointRecordLine("COMMA", "", "1,5", "2", "3"),
      BuildPointRecordLine("HUGE", "", "1", "1E999", "3"),
      BuildPointRecordLine("TEXTZ", "", "1", "2", "x"),
  };
  EXPECT_EQ(PointsWithoutNumberCoordinates(lines),
            (std::vector<std::string>{"EMPTYN", "COMMA", "HUGE", "TEXTZ"}));
}

TEST(DxfLeaveOutQuestion, ListsTwentyNamesThenCounts) {
  std::vector<std::string> names;
  for (int i = 1; i <= 25; ++i) names.push_back("P" + std::to_string(i));
  const std::string question = DxfLeaveOutQuestion(names);
  EXPECT_NE(question.find("P1、P2、"), std::string::npos);
  EXPECT_NE(question.find("P20 等 25 个点\n"), std::string::npos) << question;
  EXPECT_EQ(question.find("P21"), std::string::npos);
}

// ---- The polar list of a measurement job ----

TEST_F(ExportCommandTest, MeasurementJobWithRawDataWritesThePolarList) {
  Job job;
  job.PointMode = false;
  job.HasRawData = true;
  job.RawStream = test::RawBlock(RawBlockKind::Stn).Name("S1").LengthA(1.5f).C(1, 100, 1).C(2, 200, 2);
  job.RawStream += test::RawBlock(RawBlockKind::Dist).Name("T1").LengthA(1.5f).LengthB(12.5f);
  job.JobLines = {"listing line 1", "listing line 2"};
  SetRow(job, 1, "P1", "1", "2", "3", "");

  const std::string path = dir.File("polar.dat");
  prompts.polarChoices.push_back(path);
  EXPECT_TRUE(ChooseAndExport(job, prompts, dirs));

  EXPECT_EQ(prompts.polarDialogs, 1);
  EXPECT_TRUE(prompts.exportDialogs.empty());
  std::vector<std::string> expected;
  BuildPolarList(job.RawStream, job.RawSettings, expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadFileBytes(path), JoinLinesCrLf(expected));
  // Neither the listing nor the table is touched.
  EXPECT_EQ(job.JobLines, (std::vector<std::string>{"listing line 1", "listing line 2"}));
  EXPECT_EQ(job.Table.Cell(kColName, 1), "P1");
}

TEST_F(ExportCommandTest, PolarDialogCancelledWritesNothing) {
  Job job;
  job.PointMode = false;
  job.HasRawData = true;
  prompts.polarChoices.push_back(std::nullopt);
  EXPECT_FALSE(ChooseAndExport(job, prompts, dirs));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("cwd")));
}

}  // namespace
}  // namespace ostrel
