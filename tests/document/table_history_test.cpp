// Changes of the point table taken back and done again, and the list of
// recent jobs.
#include "document/table_history.h"

#include <gtest/gtest.h>

#include "document/job_commands.h"
#include "document/recent_jobs.h"
#include "support/scripted_prompts.h"

namespace ostrel::test {
namespace {

void Fill(Job& job, int row, const std::string& name) {
  job.Table.SetCell(kColName, row, name);
  job.Table.SetCell(kColN, row, "1");
  job.Table.SetCell(kColE, row, "2");
}

TEST(TableHistoryTest, SortTakenBackAndDoneAgain) {
  Job job;
  ScriptedPrompts prompts;
  Fill(job, 2, "B");
  Fill(job, 5, "A");
  job.Table.currentRow = 5;
  const TableSnapshot before = TakeTableSnapshot(job);
  SortPoints(job, prompts);
  const Job sorted = job;
  const TableChange change = TableChange::Between(before, job);
  ASSERT_FALSE(change.Empty());

  change.Undo(job);
  EXPECT_EQ(job.Table.Cell(kColName, 2), "B");
  EXPECT_EQ(job.Table.Cell(kColName, 5), "A");
  EXPECT_TRUE(job.Table.Cell(kColName, 1).empty());
  EXPECT_TRUE(job.JobLines.empty());
  EXPECT_EQ(job.Table.currentRow, 5);
  EXPECT_EQ(job.Panels[1], "总数:2");

  change.Redo(job);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "B");
  EXPECT_EQ(job.Table.Cell(kColZ, 2), "0.000");
  EXPECT_EQ(job.JobLines, sorted.JobLines);
}

TEST(TableHistoryTest, RowCountComesBackWithTheRowsBeyondIt) {
  Job job;
  job.Table.SetRowCount(5001);
  Fill(job, 5000, "LAST");
  const TableSnapshot before = TakeTableSnapshot(job);
  job.Table.SetRowCount(3001);
  const TableChange change = TableChange::Between(before, job);
  change.Undo(job);
  EXPECT_EQ(job.Table.RowCount(), 5001);
  EXPECT_EQ(job.Table.Cell(kColName, 5000), "LAST");
  change.Redo(job);
  EXPECT_EQ(job.Table.RowCount(), 3001);
}

TEST(TableHistoryTest, OneCellAndItsMerges) {
  Job job;
  job.Table.SetCell(kColN, 3, "12.500");
  TableChange typed = TableChange::OfCell(kColN, 3, "", "12.5");
  typed.MergeCell(TableChange::OfCell(kColN, 3, "12.5", "12.500"));
  EXPECT_TRUE(typed.IsSingleCell());
  typed.Undo(job);
  EXPECT_TRUE(job.Table.Cell(kColN, 3).empty());
  EXPECT_EQ(job.Table.currentCol, kColN);
  EXPECT_EQ(job.Table.currentRow, 3);
  typed.Redo(job);
  EXPECT_EQ(job.Table.Cell(kColN, 3), "12.500");
  typed.MergeCell(TableChange::OfCell(kColN, 3, "12.500", ""));
  EXPECT_TRUE(typed.Empty());
}

TEST(TableHistoryTest, InsertedLengthTellsTypingFromPaste) {
  struct Case {
    const char* before;
    const char* after;
    std::size_t inserted;
  };
  const Case cases[] = {{"", "1", 1},      {"12", "132", 1}, {"123", "13", 0},
                        {"12", "1abc2", 3}, {"abc", "x", 1},  {"", "P100", 4}};
  for (const Case& c : cases) EXPECT_EQ(InsertedLength(c.before, c.after), c.inserted) << c.after;
}

TEST(RecentJobsTest, NewestFirstNoTwiceAtMostEight) {
  std::vector<std::string> recent;
  for (int i = 1; i <= 9; ++i) recent = AddRecentJob(recent, "/j/" + std::to_string(i) + ".BDT");
  ASSERT_EQ(recent.size(), kRecentJobsKept);
  EXPECT_EQ(recent.front(), "/j/9.BDT");
  EXPECT_EQ(recent.back(), "/j/2.BDT");
  recent = AddRecentJob(recent, "/j/5.BDT");
  EXPECT_EQ(recent.front(), "/j/5.BDT");
  EXPECT_EQ(std::count(recent.begin(), recent.end(), "/j/5.BDT"), 1);
  recent = RemoveRecentJob(recent, "/j/5.BDT");
  EXPECT_EQ(recent.size(), kRecentJobsKept - 1);
}

TEST(RecentJobsTest, FilesOpenTakesWhenDropped) {
  for (const char* yes : {"a.BDT", "a.bdt", "a.Txt", "/x/y.TSM"}) EXPECT_TRUE(IsJobFileToOpen(yes)) << yes;
  for (const char* no : {"a.dxf", "a", "BDT", "a.BDT.bak"}) EXPECT_FALSE(IsJobFileToOpen(no)) << no;
}

}  // namespace
}  // namespace ostrel::test
