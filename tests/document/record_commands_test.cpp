#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "support/scripted_prompts.h"

namespace ostrel {
namespace {

using test::ScriptedPrompts;

void SetRow(Job& job, int row, const std::string& name, const std::string& n = "1",
            const std::string& e = "2", const std::string& z = "", const std::string& code = "") {
  job.Table.SetCell(kColName, row, name);
  job.Table.SetCell(kColN, row, n);
  job.Table.SetCell(kColE, row, e);
  job.Table.SetCell(kColZ, row, z);
  job.Table.SetCell(kColCode, row, code);
}

TEST(SortCommand, PacksPointsInTheirOrderAndCounts) {
  Job job;
  ScriptedPrompts prompts;
  SetRow(job, 1, "A");
  SetRow(job, 5, "B", " 12.5 ", "3", "", "  TREE");
  SetRow(job, 7, "NON", "", "3");  // name and E, no N
  SetRow(job, 9, "C", "123.4567891234", "4", "5");
  job.Table.currentRow = 6;
  SortPoints(job, prompts);
  EXPECT_EQ(job.Panels[1], "总数:3");
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
  EXPECT_EQ(job.Table.Cell(kColName, 2), "B");
  EXPECT_EQ(job.Table.Cell(kColN, 2), "12.5");      // trimmed by the record line
  EXPECT_EQ(job.Table.Cell(kColCode, 2), "TREE");
  EXPECT_EQ(job.Table.Cell(kColZ, 2), "0.000");
  EXPECT_EQ(job.Table.Cell(kColName, 3), "C");
  EXPECT_EQ(job.Table.Cell(kColN, 3), "123.4567891");
  for (const int row : {4, 5, 7, 9}) EXPECT_EQ(job.Table.Cell(kColName, row), "") << row;
  EXPECT_EQ(job.JobLines.size(), 3u);
  EXPECT_EQ(job.Table.currentRow, 6);  // stays where it was
  EXPECT_FALSE(job.Modified);
}

TEST(SortCommand, EmptyTableGivesZero) {
  Job job;
  ScriptedPrompts prompts;
  SortPoints(job, prompts);
  EXPECT_EQ(job.Panels[1], "总数:0");
  EXPECT_TRUE(job.JobLines.empty());
}

TEST(DeleteCommand, AsksThenBlanksTheCurrentRowAndRecounts) {
  Job job;
  ScriptedPrompts prompts;
  SetRow(job, 1, "A");
  SetRow(job, 2, "B");
  SetRow(job, 3, "C");
  job.Table.currentRow = 2;
  job.RecountPending = false;

  prompts.yesNoAnswers = {false};
  EXPECT_FALSE(DeleteCurrentPoint(job, prompts));
  EXPECT_EQ(job.Table.Cell(kColName, 2), "B");
  EXPECT_FALSE(job.RecountPending);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].text, "确定要删除该记录吗?");
  EXPECT_EQ(prompts.questions[0].caption, "确认");
  EXPECT_EQ(prompts.questions[0].icon, MessageIcon::Question);

  prompts.yesNoAnswers = {true};
  EXPECT_TRUE(DeleteCurrentPoint(job, prompts));
  EXPECT_EQ(job.Table.Cell(kColName, 2), "");
  EXPECT_EQ(job.Table.Cell(kColE, 2), "");
  EXPECT_EQ(job.Table.Cell(kColName, 3), "C");  // the row stays, blank
  EXPECT_TRUE(job.RecountPending);
  EXPECT_EQ(job.Panels[1], "总数:2");
}

TEST(DeleteCommand, SeveralRowsAskOnceNamingHowManyThenBlankThemAll) {
  Job job;
  ScriptedPrompts prompts;
  for (int row = 1; row <= 4; ++row) SetRow(job, row, std::string(1, static_cast<char>('A' + row - 1)));
  job.Table.currentRow = 3;
  prompts.yesNoAnswers = {false, true};
  EXPECT_FALSE(DeletePointRows(job, prompts, 2, 3));
  EXPECT_EQ(job.Table.Cell(kColName, 2), "B");
  EXPECT_TRUE(DeletePointRows(job, prompts, 2, 3));
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[1].text, "确定要删除选中的 2 条记录吗?");
  EXPECT_EQ(prompts.questions[1].caption, "确认");
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
  EXPECT_EQ(job.Table.Cell(kColName, 2), "");
  EXPECT_EQ(job.Table.Cell(kColName, 3), "");
  EXPECT_EQ(job.Table.Cell(kColName, 4), "D");
  EXPECT_EQ(job.Panels[1], "总数:2");
  // One row is Delete as ever.
  prompts.yesNoAnswers = {true};
  job.Table.currentRow = 4;
  EXPECT_TRUE(DeletePointRows(job, prompts, 4, 4));
  EXPECT_EQ(prompts.questions[2].text, "确定要删除该记录吗?");
  EXPECT_EQ(job.Table.Cell(kColName, 4), "");
}

TEST(ClearCommand, EmptiesTheJobWithoutAsking) {
  Job job;
  ScriptedPrompts prompts;
  SetRow(job, 1, "A");
  job.JobLines = {BuildPointRecordLine("A", "", "1", "2", "0.000")};
  job.Table.currentRow = 40;
  job.Table.currentCol = 3;
  ClearPoints(job, prompts);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "");
  EXPECT_TRUE(job.JobLines.empty());
  EXPECT_EQ(job.Panels[1], "点号总数:0");
  EXPECT_EQ(job.Table.currentRow, 1);
  EXPECT_EQ(job.Table.currentCol, 0);
  EXPECT_TRUE(prompts.questions.empty());
}

// A table of points with the given names in the given rows, typed only:
// Find rebuilds JobLines from the table itself.
Job FindJob(const std::vector<std::pair<int, std::string>>& names, int currentRow) {
  Job job;
  for (const auto& [row, name] : names) {
    job.Table.SetCell(kColName, row, name);
    job.Table.SetCell(kColN, row, "1");
    job.Table.SetCell(kColE, row, "2");
  }
  job.Table.currentRow = currentRow;
  return job;
}

struct FindCase {
  const char* label;
  std::vector<std::pair<int, std::string>> names;
  int currentRow;
  std::string search;
  int found;  // 0: not found, message shown
};

class FindCommand : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCommand, SearchesFromTheNextRowRound) {
  const FindCase& c = GetParam();
  Job job = FindJob(c.names, c.currentRow);
  ScriptedPrompts prompts;
  EXPECT_EQ(SearchPointName(job, prompts, c.search), c.found);
  if (c.found) {
    EXPECT_EQ(job.Table.currentRow, c.found);
    EXPECT_EQ(job.Table.currentCol, 0);
    EXPECT_EQ(job.Panels[2], "当前行:" + std::to_string(c.found));
    EXPECT_TRUE(prompts.messages.empty());
  } else {
    EXPECT_EQ(job.Table.currentRow, c.currentRow);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "当前文件中无此点号。");
    EXPECT_EQ(prompts.messages[0].caption, "提示");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::None);
  }
}

// "\xB5\x41" and "\xB5\x61" are two different Chinese characters whose
// second bytes look like 'A' and 'a'.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindCommand,
    ::testing::Values(
        FindCase{"ignores_case", {{4, "P12"}}, 1, "p12", 4},
        FindCase{"whole_name_only", {{4, "P12"}}, 1, "P1", 0},
        FindCase{"search_text_trimmed", {{4, "P12"}}, 1, "  P12\t", 4},
        FindCase{"cell_not_trimmed", {{4, "P12 "}}, 1, "P12", 0},
        FindCase{"next_match_after_current", {{3, "A"}, {7, "A"}}, 3, "A", 7},
        FindCase{"wraps_to_row_one", {{3, "A"}, {7, "A"}}, 7, "A", 3},
        FindCase{"single_match_found_from_itself", {{5, "A"}}, 5, "A", 5},
        FindCase{"wraps_past_last_row", {{1, "A"}}, 3000, "A", 1},
        FindCase{"blank_search_finds_next_empty_name", {{1, "A"}, {2, "B"}}, 1, "   ", 3},
        FindCase{"chinese_trail_byte_not_folded", {{2, "\xB5\x61"}}, 1, "\xB5\x41", 0},
        FindCase{"chinese_name_found", {{2, "\xB5\xE3" "a"}}, 1, "\xB5\xE3" "A", 2}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(FindCommand, DoesNothingWithoutTextOrPoints) {
  ScriptedPrompts prompts;
  Job job = FindJob({{1, "A"}}, 2);
  EXPECT_EQ(SearchPointName(job, prompts, ""), 0);
  Job noPoint;
  noPoint.Table.SetCell(kColName, 1, "A");  // a name alone is no point
  noPoint.Table.currentRow = 2;
  EXPECT_EQ(SearchPointName(noPoint, prompts, "A"), 0);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(job.Table.currentRow, 2);
  EXPECT_EQ(noPoint.Table.currentRow, 2);
}

// Points typed since the last Sort or Save are found: Find sees the table.
TEST(FindCommand, FindsPointsTypedSinceTheLastLoad) {
  Job job;
  job.JobLines = {BuildPointRecordLine("OLD", "", "1", "2", "3")};
  LoadLinesIntoTable(job);
  job.Table.SetCell(kColName, 5, "NEW");
  job.Table.SetCell(kColN, 5, "3");
  job.Table.SetCell(kColE, 5, "4");
  ScriptedPrompts prompts;
  EXPECT_EQ(SearchPointName(job, prompts, "new"), 5);
  EXPECT_EQ(job.JobLines.size(), 2u);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST(FindCommand, RepeatedFindsVisitTheMatchesInTurn) {
  Job job = FindJob({{3, "A"}, {7, "a"}, {9, "A"}}, 3);
  ScriptedPrompts prompts;
  std::vector<int> visited;
  for (int k = 0; k < 4; ++k) visited.push_back(SearchPointName(job, prompts, "A"));
  EXPECT_EQ(visited, (std::vector<int>{7, 9, 3, 7}));
}

TEST(FindCommand, CurrentCellOutOfRangeRefusesTheMove) {
  Job job = FindJob({{3, "A"}}, 1);
  job.Table.currentCol = kColN;
  job.Table.SetCell(kColN, 1, "99999999");
  ScriptedPrompts prompts;
  FindPoint(job, prompts, "A");
  EXPECT_EQ(job.Table.currentRow, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

}  // namespace
}  // namespace ostrel
