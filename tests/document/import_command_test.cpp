#include "document/import_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "exchange/comma_reader.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

// "控制点" and "房角" in GBK.
const std::string kGbkName = "\xBF\xD8\xD6\xC6\xB5\xE3";
const std::string kGbkCode = "\xB7\xBF\xBD\xC7";

std::string FixturePath(const std::string& name) {
  return std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name;
}

std::string Line(std::string_view name, std::string_view code, std::string_view n,
                 std::string_view e, std::string_view z) {
  return BuildPointRecordLine(name, code, n, e, z);
}

// A job that already holds points, so that what an import keeps and what
// it replaces can be told apart.
Job JobWithPoints() {
  Job job;
  job.JobLines = {Line("OLD1", "", "1", "2", "3"), Line("OLD2", "", "4", "5", "6")};
  LoadLinesIntoTable(job);
  job.Panels[1] = "总数:2";
  job.JobFileName = "/jobs/old.BDT";
  job.JobTitle = "old.BDT";
  job.Caption = "old.BDT--全站仪坐标记录文件";
  job.Untitled = false;
  return job;
}

bool TableIsEmpty(const Job& job) {
  for (int row = 1; row < job.Table.RowCount(); ++row) {
    for (int col = 0; col < kColumnCount; ++col) {
      if (!job.Table.Cell(col, row).empty()) return false;
    }
  }
  return true;
}

// ---- Each format from its fixture file ----

struct ImportCase {
  const char* label;
  ImportFormat format;
  const char* file;
  std::vector<std::string> lines;
};

class ImportFormatTest : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportFormatTest, FileBecomesThePointsOfTheJob) {
  const ImportCase& c = GetParam();
  Job job = JobWithPoints();
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(ImportChoice{FixturePath(c.file), c.format});
  ASSERT_EQ(ChooseAndImport(job, prompts), ImportResult::Imported);

  EXPECT_EQ(job.JobLines, c.lines);
  // The imported points are a change of the job: closing asks to save them.
  EXPECT_TRUE(job.Modified);
  EXPECT_TRUE(prompts.messages.empty());
  // The table shows the lines, row i + 1 for line i, and nothing after them.
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(job.Table.Cell(kColName, row), RecordLineName(c.lines[i]));
    EXPECT_EQ(job.Table.Cell(kColN, row), RecordLineN(c.lines[i]));
    EXPECT_EQ(job.Table.Cell(kColE, row), RecordLineE(c.lines[i]));
    EXPECT_EQ(job.Table.Cell(kColZ, row), RecordLineZ(c.lines[i]));
    EXPECT_EQ(job.Table.Cell(kColCode, row), RecordLineCode(c.lines[i]));
  }
  EXPECT_EQ(job.Table.Cell(kColName, static_cast<int>(c.lines.size()) + 1), "");
  EXPECT_EQ(job.Panels[1], "点号总数:" + std::to_string(c.lines.size()));
  EXPECT_EQ(job.Table.currentRow, 1);
  EXPECT_EQ(job.Table.currentCol, 0);
  // The next Save asks for a name; the job's name itself stays.
  EXPECT_TRUE(job.Untitled);
  EXPECT_EQ(job.JobFileName, "/jobs/old.BDT");
  EXPECT_EQ(job.JobTitle, "old.BDT");
  EXPECT_EQ(job.Caption, "old.BDT--全站仪坐标记录文件");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportFormatTest,
    testing::Values(
        ImportCase{"Pts",
                   ImportFormat::Pts,
                   "import.pts",
                   {Line("P1", "K1", "100.000", "200.000", "5.000"),
                    Line("P2", "", "100.000", "200.000", "5.000"),
                    // Ten-byte name keeps eight; a code tail over 8 bytes is lost.
                    Line("ABCDEFGH", "", "2", "1", "3"),
                    // Blanks inside a field before a comma are left out.
                    Line("A1", "", "2", "1", "3"),
                    // An empty line: a blank name and zero coordinates.
                    Line("", "", "0", "0", "0"),
                    Line(kGbkName, kGbkCode, "1", "2", "3")}},
        ImportCase{"Scs2002",
                   ImportFormat::Scs2002,
                   "import_scs2002.dat",
                   {Line("P1", "K1", "123.457", "0.000", "0.000"),
                    Line(kGbkName, "", "1.000", "2.000", "3.000")}},
        ImportCase{"Sv300",
                   ImportFormat::Sv300,
                   "import_sv300.dat",
                   {Line("P1", "K1", "100.000", "200.000", "5.000"), Line("A1", "", "1", "2", "3")}},
        ImportCase{"Cass",
                   ImportFormat::Cass,
                   "import_cass.DAT",
                   {// Fields after the fifth are ignored.
                    Line("P1", "K1", "100.000", "200.000", "5.000"),
                    // N above 10000000 before a comma becomes 0, exactly 10000000 stays.
                    Line("N1", "", "0", "1", "3"), Line("N2", "", "10000000", "1", "3"),
                    // Z of exactly 10000000 as the last field becomes 0.
                    Line("Z1", "", "2", "1", "0")}},
        ImportCase{"Csv",
                   ImportFormat::Csv,
                   "import.CSV",
                   {Line("P 1", "", "100", "200", "5"), Line("P", "5", "1", "100", "200"),
                    Line("", "", "0.000", "0.000", "0.000"), Line("Q", "K", "1", "2", "3")}}),
    [](const testing::TestParamInfo<ImportCase>& p) { return std::string(p.param.label); });

// ---- The dialog and the save question ----

TEST(ImportCommand, AsksToSaveAChangedJobAndStopsOnCancel) {
  Job job = JobWithPoints();
  job.Modified = true;
  test::ScriptedPrompts prompts;
  prompts.saveAnswers.push_back(SaveAnswer::Cancel);
  EXPECT_EQ(ChooseAndImport(job, prompts), ImportResult::Cancelled);
  EXPECT_EQ(prompts.saveQuestions, 1);
  EXPECT_EQ(prompts.importDialogs, 0);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "OLD1");
}

TEST(ImportCommand, ACancelledDialogChangesNothing) {
  Job job = JobWithPoints();
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(std::nullopt);
  EXPECT_EQ(ChooseAndImport(job, prompts), ImportResult::Cancelled);
  EXPECT_EQ(prompts.importDialogs, 1);
  EXPECT_EQ(prompts.saveQuestions, 0);  // the job was not changed
  EXPECT_EQ(job.Table.Cell(kColName, 1), "OLD1");
  EXPECT_EQ(job.JobLines.size(), 2u);
  EXPECT_FALSE(job.Untitled);
}

// ---- The 15999 limit ----

struct LimitCase {
  const char* label;
  ImportFormat format;
  std::string (*lineOf)(int i);
};

class ImportLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(ImportLimitTest, KeepsTheFirst15999Points) {
  test::TempDir dir;
  std::string text;
  for (int i = 1; i <= 20000; ++i) text += GetParam().lineOf(i) + "\r\n";
  Job job;
  test::ScriptedPrompts prompts;
  const std::string path = dir.Write("many", text);
  prompts.importChoices.push_back(ImportChoice{path, GetParam().format});
  ASSERT_EQ(ChooseAndImport(job, prompts), ImportResult::Imported);
  ASSERT_EQ(job.JobLines.size(), 15999u);
  // How many were left out is told (the window, as before, says nothing).
  EXPECT_EQ(prompts.pointsLeftOut, (std::vector<std::pair<std::string, std::size_t>>{{path, 4001}}));
  EXPECT_EQ(RecordLineName(job.JobLines.back()), "P15999");
  EXPECT_EQ(job.Table.Cell(kColName, 15999), "P15999");
  EXPECT_EQ(job.Table.Cell(kColName, 16000), "");
  EXPECT_EQ(job.Panels[1], "点号总数:15999");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportLimitTest,
    testing::Values(
        LimitCase{"Pts", ImportFormat::Pts, [](int i) { return "P" + std::to_string(i) + ",2,1,3,K"; }},
        LimitCase{"Sv300", ImportFormat::Sv300, [](int i) { return std::to_string(i) + ",P" + std::to_string(i) + ",,1,2,3"; }},
        LimitCase{"Csv", ImportFormat::Csv, [](int i) { return "\"P" + std::to_string(i) + "\",1,2,3"; }}),
    [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.label); });

TEST(ImportCommand, Scs2002PointsPastTheLimitAreCountedInGroupsOfFive) {
  test::TempDir dir;
  std::string text = "16001\r\n";
  for (int i = 1; i <= 16001; ++i) text += "P" + std::to_string(i) + "\r\nK\r\n1\r\n2\r\n3\r\n";
  text += "E\r\n";
  Job job;
  test::ScriptedPrompts prompts;
  const std::string path = dir.Write("many.dat", text);
  prompts.importChoices.push_back(ImportChoice{path, ImportFormat::Scs2002});
  ASSERT_EQ(ChooseAndImport(job, prompts), ImportResult::Imported);
  EXPECT_EQ(job.JobLines.size(), 15999u);
  EXPECT_EQ(prompts.pointsLeftOut, (std::vector<std::pair<std::string, std::size_t>>{{path, 2}}));
}

// A file that starts with UTF-8's byte order mark: the mark is not taken
// into the first point's name, and the user is told that the names are
// UTF-8, which the program reads as GBK.
TEST(ImportCommand, AUtf8ByteOrderMarkIsLeftOutAndWarnedOf) {
  for (const ImportFormat format : {ImportFormat::Csv, ImportFormat::Pts, ImportFormat::Scs2002}) {
    SCOPED_TRACE(static_cast<int>(format));
    test::TempDir dir;
    const std::string body = format == ImportFormat::Scs2002 ? "1\r\nP1\r\nK\r\n1\r\n2\r\n3\r\nE\r\n"
                             : format == ImportFormat::Pts   ? "P1,2,1,3,K\r\n"
                                                             : "P1,1,2,3,K\r\n";
    Job job;
    test::ScriptedPrompts prompts;
    const std::string path = dir.Write("utf8", std::string(kUtf8ByteOrderMark) + body);
    prompts.importChoices.push_back(ImportChoice{path, format});
    ASSERT_EQ(ChooseAndImport(job, prompts), ImportResult::Imported);
    ASSERT_EQ(job.JobLines.size(), 1u);
    EXPECT_EQ(RecordLineName(job.JobLines[0]), "P1");
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages[0].text, Utf8InputWarning(path));
    EXPECT_NE(prompts.messages[0].text.find("UTF-8"), std::string::npos);
    EXPECT_NE(prompts.messages[0].text.find("GBK"), std::string::npos);
  }
}

// ---- Failures ----

struct RefusedCase {
  const char* label;
  const char* file;
};

class RefusedScsTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedScsTest, WarnsAndLeavesLinesAndStatusAsTheyWere) {
  Job job = JobWithPoints();
  const std::vector<std::string> linesBefore = job.JobLines;
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(ImportChoice{FixturePath(GetParam().file), ImportFormat::Scs2002});
  EXPECT_EQ(ChooseAndImport(job, prompts), ImportResult::Refused);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "数据格式不符，无法导入！");
  EXPECT_EQ(prompts.messages[0].caption, "警告");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  // The table was cleared before the file was looked at.
  EXPECT_TRUE(TableIsEmpty(job));
  EXPECT_EQ(job.JobLines, linesBefore);
  EXPECT_EQ(job.Panels[1], "总数:2");
  EXPECT_FALSE(job.Untitled);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedScsTest,
                         testing::Values(RefusedCase{"CountSaysThreeOfFour", "refused_count_mismatch.dat"},
                                         RefusedCase{"EmptyLineAfterE", "refused_blank_after_e.dat"},
                                         // A .pts file is no SCS2002 file.
                                         RefusedCase{"OtherFormat", "import.pts"}),
                         [](const testing::TestParamInfo<RefusedCase>& p) {
                           return std::string(p.param.label);
                         });

TEST(ImportCommand, Sv300LineWithoutCommaFailsWithItsLineNumber) {
  Job job = JobWithPoints();
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(ImportChoice{FixturePath("sv300_empty_line.dat"), ImportFormat::Sv300});
  try {
    ChooseAndImport(job, prompts);
    FAIL() << "no error";
  } catch (const ImportLineError& e) {
    EXPECT_EQ(e.LineNumber(), 2u);
    EXPECT_NE(std::string(e.what()).find("第 2 行"), std::string::npos) << e.what();
  }
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "导入错误！");
  EXPECT_EQ(prompts.messages[0].caption, "警告");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  // The table is empty; JobLines hold the file's lines, the first converted.
  EXPECT_TRUE(TableIsEmpty(job));
  EXPECT_EQ(job.JobLines, (std::vector<std::string>{Line("P1", "", "1", "2", "3"), "", "3,P3,,1,2,3"}));
  EXPECT_EQ(job.Panels[1], "总数:2");
  EXPECT_FALSE(job.Untitled);
}

TEST(ImportCommand, UnreadableFileShowsTheImportErrorAndPassesTheFailureOn) {
  Job job = JobWithPoints();
  test::TempDir dir;
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(ImportChoice{dir.File("missing.pts"), ImportFormat::Pts});
  EXPECT_THROW(ChooseAndImport(job, prompts), FileError);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "导入错误！");
  EXPECT_TRUE(TableIsEmpty(job));
  EXPECT_FALSE(job.Untitled);
}

// Lines whose coordinates are not numbers are kept as text and named once,
// with their line numbers in the file, after the import.
TEST(ImportCommand, LinesWithoutNumberCoordinatesAreNamedInOneMessage) {
  test::TempDir dir;
  const std::string path = dir.Write("mixed.pts",
                                     "P1,200,100,5,K\r\n"
                                     "name,E,N,Z,code\r\n"
                                     "P3,2,1,,K\r\n"  // an empty Z is a point with Z 0.000
                                     "P4,,1,3\r\n"
                                     "P5,2,1.5x,3\r\n");
  Job job;
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(ImportChoice{path, ImportFormat::Pts});
  ASSERT_EQ(ChooseAndImport(job, prompts), ImportResult::Imported);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "下列行的坐标不是数值，已按原文导入：\n第 2、4、5 行");
  EXPECT_EQ(prompts.messages[0].caption, "警告");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  ASSERT_EQ(job.JobLines.size(), 5u);
  EXPECT_EQ(job.JobLines[1], Line("name", "code", "N", "E", "Z"));
  EXPECT_EQ(job.Table.Cell(kColN, 5), "1.5x");
  EXPECT_EQ(job.Panels[1], "点号总数:5");
}

TEST(NonNumberLinesMessage, ListsTwentyLineNumbersThenCounts) {
  std::vector<std::size_t> numbers;
  for (std::size_t i = 1; i <= 30; ++i) numbers.push_back(i * 2);
  EXPECT_EQ(NonNumberLinesMessage(numbers),
            "下列行的坐标不是数值，已按原文导入：\n第 2、4、6、8、10、12、14、16、18、20、22、24、26、28、30、"
            "32、34、36、38、40 行 等，共 30 行");
}

TEST(ImportCommand, EmptyRowsOfAnImportDisappearAtTheNextRebuild) {
  Job job;
  test::ScriptedPrompts prompts;
  prompts.importChoices.push_back(ImportChoice{FixturePath("import.pts"), ImportFormat::Pts});
  ASSERT_EQ(ChooseAndImport(job, prompts), ImportResult::Imported);
  ASSERT_EQ(job.JobLines.size(), 6u);
  BuildLinesFromTable(job);
  EXPECT_EQ(job.JobLines.size(), 5u);
}

}  // namespace
}  // namespace ostrel
