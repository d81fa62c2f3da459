/*
 * The point table is checked here as the middle stage between record lines and the screen:
 * JobLines are loaded into cells, cells are counted or cleared, and filled rows are built back
 * into JobLines. Data starts at row 1 and points count up to row 15999, two facts that most of the
 * expected numbers rest on. Building overwrites JobLines, so a test that compares before and after
 * must take its copy first. The functions that report progress are called with scripted prompts,
 * which record the texts and how often events were run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number_text.h"
#include "base/point_record_line.h"
#include "document/job.h"
#include "document/table_editing.h"
#include "support/scripted_prompts.h"

namespace ostrel {
namespace {

// Each line has its own numbers: line i has N = i and E = 2i, so the third is P3 with 3 and 6.
// Loading and building can then be followed row by row.
std::vector<std::string> PointLines(int count, const std::string& prefix = "P") {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    lines.push_back(BuildPointRecordLine(prefix + std::to_string(i), "C", std::to_string(i),
                                         std::to_string(i * 2), "1.5"));
  }
  return lines;
}

// Fills all five cells, empty ones included, so nothing from an earlier use of the row remains.
// Unlike typing, it sends no key and does not mark the job as changed.
void SetRow(PointTable& t, int row, const std::string& name, const std::string& n,
            const std::string& e, const std::string& z = "", const std::string& code = "") {
  t.SetCell(kColName, row, name);
  t.SetCell(kColN, row, n);
  t.SetCell(kColE, row, e);
  t.SetCell(kColZ, row, z);
  t.SetCell(kColCode, row, code);
}

TEST(PointTable, StartsWith3000BlankDataRows) {
  const Job job;
  // 3000 data rows plus row 0.
  EXPECT_EQ(job.Table.RowCount(), 3001);
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  EXPECT_EQ(job.Panels[1], "总数:");
  EXPECT_EQ(job.Panels[2], "当前行:");
  EXPECT_EQ(job.Table.Cell(kColName, 3000), "");
  // Reading one past the end gives empty text instead of failing, so callers may probe a row
  // without checking the count first.
  EXPECT_EQ(job.Table.Cell(kColName, 3001), "");  // beyond the last row
}

TEST(LoadLinesIntoTable, PutsFieldsIntoTableColumnOrder) {
  Job job;
  // Three shapes of line: complete, blank, and shorter than the first fields. The code stands
  // second in the record but has its own table column, so a mix-up of the two orders shows in row
  // 1.
  job.JobLines = {BuildPointRecordLine("A1", "TREE", "100.5", "200.25", "3"), "",
                  "SHORT"};
  LoadLinesIntoTable(job);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A1");
  EXPECT_EQ(job.Table.Cell(kColN, 1), "100.5");
  EXPECT_EQ(job.Table.Cell(kColE, 1), "200.25");
  EXPECT_EQ(job.Table.Cell(kColZ, 1), "3");
  EXPECT_EQ(job.Table.Cell(kColCode, 1), "TREE");
  // A blank line is not skipped: it takes row 2 and leaves it empty, which keeps line numbers and
  // row numbers equal.
  for (int col = 0; col < kColumnCount; ++col) EXPECT_EQ(job.Table.Cell(col, 2), "");
  EXPECT_EQ(job.Table.Cell(kColName, 3), "SHORT");
}

// Row count after loading a number of lines into a table with a given count.
struct RowCountCase {
  const char* label;
  int rowsBefore;
  int lines;
  int rowsAfter;
};

class LoadRowCount : public ::testing::TestWithParam<RowCountCase> {};

// From 3000 lines on, the count becomes lines + 1, upward or downward: 3001 lines give 3002, and
// 3000 lines bring 5000 back to 3001. Below that it stays as it was, so 2000 lines leave 3002
// alone. The limit of 15999 is not applied here: 16500 lines give 16501 rows.
TEST_P(LoadRowCount, FollowsTheLineCountFrom3000Lines) {
  const RowCountCase& c = GetParam();
  Job job;
  job.Table.SetRowCount(c.rowsBefore);
  job.JobLines = PointLines(c.lines);
  LoadLinesIntoTable(job);
  EXPECT_EQ(job.Table.RowCount(), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRowCount,
    ::testing::Values(RowCountCase{"few_lines_keep_count", 3001, 10, 3001},
                      RowCountCase{"exactly_3000", 3001, 3000, 3001},
                      RowCountCase{"3001_lines", 3001, 3001, 3002},
                      RowCountCase{"below_3000_keep_raised_count", 3002, 2000, 3002},
                      RowCountCase{"3000_lowers_raised_count", 5000, 3000, 3001},
                      RowCountCase{"above_limit_not_bounded_here", 3001, 16500, 16501}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(LoadLinesIntoTable, SmallerJobAfterLargerLeavesBlankRowsBehind) {
  Job job;
  job.JobLines = PointLines(3001);
  LoadLinesIntoTable(job);
  // Clearing comes before the second load because that load brings lines for rows 1 to 2000 alone;
  // the remaining rows are expected to be blank from this step.
  ClearTable(job);
  job.JobLines = PointLines(2000);
  LoadLinesIntoTable(job);
  EXPECT_EQ(job.Table.RowCount(), 3002);
  EXPECT_EQ(job.Table.Cell(kColName, 2000), "P2000");
  EXPECT_EQ(job.Table.Cell(kColName, 2001), "");
  EXPECT_EQ(job.Table.Cell(kColName, 3001), "");
}

struct ProgressCase {
  const char* label;
  int lines;
  bool shows;
};

class LoadProgress : public ::testing::TestWithParam<ProgressCase> {};

// The text appears above 1000 lines and not at 1000 itself, and it must be emptied at the end so
// that no stale message stays in the panel.
TEST_P(LoadProgress, ShowsTextOnlyAbove1000Lines) {
  const ProgressCase& c = GetParam();
  Job job;
  test::ScriptedPrompts prompts;
  job.JobLines = PointLines(c.lines);
  LoadLinesIntoTable(job, prompts);
  if (c.shows) {
    ASSERT_EQ(prompts.progress.size(), 2u);
    EXPECT_EQ(prompts.progress[0], "正在装入记录数据...");
    EXPECT_EQ(prompts.progress[1], "");
    // Rows 1, 101, ... become current while loading; events run each time.
    EXPECT_EQ(prompts.eventRuns, (c.lines + 99) / 100);
    EXPECT_EQ(job.Table.currentRow, ((c.lines - 1) / 100) * 100 + 1);
  } else {
    EXPECT_TRUE(prompts.progress.empty());
    EXPECT_EQ(prompts.eventRuns, 0);
    EXPECT_EQ(job.Table.currentRow, 1);
  }
  EXPECT_EQ(job.Panels[0], "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadProgress,
                         ::testing::Values(ProgressCase{"lines_1000", 1000, false},
                                           ProgressCase{"lines_1001", 1001, true},
                                           ProgressCase{"lines_1500", 1500, true}),
                         [](const auto& p) { return std::string(p.param.label); });

// One table row and the record line BuildLinesFromTable makes of it (empty:
// the row is not a point and yields no line).
struct BuildCase {
  const char* label;
  std::string name, n, e, z, code;
  std::string line;
};

class BuildRow : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildRow, KeepsOnlyFilledRowsCutAndCompleted) {
  const BuildCase& c = GetParam();
  Job job;
  // Row 4 is used with blank rows above it, so the result also shows that empty rows yield no
  // lines.
  SetRow(job.Table, 4, c.name, c.n, c.e, c.z, c.code);
  BuildLinesFromTable(job);
  if (c.line.empty()) {
    EXPECT_TRUE(job.JobLines.empty());
  } else {
    ASSERT_EQ(job.JobLines.size(), 1u);
    EXPECT_EQ(job.JobLines[0], c.line);
  }
}

// N, E and Z have room for 11 bytes. Plain numbers lose what goes beyond, so "-123456.789012"
// becomes "-123456.789", while "1.2345678E-6" with its 12 bytes is rounded to "1.234568E-6". A row
// needs a name, an N and an E to count; an N made of control bytes counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildRow,
    ::testing::Values(
        BuildCase{"full_row", "P1", "1", "2", "3", "C",
                  BuildPointRecordLine("P1", "C", "1", "2", "3")},
        BuildCase{"empty_z_becomes_0_000", "P1", "1", "2", "", "",
                  BuildPointRecordLine("P1", "", "1", "2", "0.000")},
        // A Z of blanks has a length, so it is kept (and written) as it is.
        BuildCase{"blank_z_kept", "P1", "1", "2", " ", "",
                  BuildPointRecordLine("P1", "", "1", "2", " ")},
        BuildCase{"n_of_13_bytes_cut_to_11", "P1", "1234567.12345", "2", "3", "",
                  BuildPointRecordLine("P1", "", "1234567.123", "2", "3")},
        BuildCase{"e_and_z_cut_too", "P1", "1", "-123456.789012", "123456789012345", "",
                  BuildPointRecordLine("P1", "", "1", "-123456.789", "12345678901")},
        // A number with an exponent keeps it: the mantissa gives way.
        BuildCase{"exponent_kept_mantissa_rounded", "P1", "1.2345678E-6", "-1.2345678901E-7",
                  "1E-6", "",
                  BuildPointRecordLine("P1", "", "1.234568E-6", "-1.23457E-7", "1E-6")},
        BuildCase{"name_and_code_not_cut", "ABCDEFGHIJ", "1", "2", "3", "CODE123456",
                  BuildPointRecordLine("ABCDEFGHIJ", "CODE123456", "1", "2", "3")},
        BuildCase{"no_e_is_not_a_point", "P1", "1", "", "3", "", ""},
        BuildCase{"no_n_is_not_a_point", "P1", "", "2", "3", "", ""},
        BuildCase{"no_name_is_not_a_point", "", "1", "2", "3", "C", ""},
        BuildCase{"blank_name_is_not_a_point", " \t", "1", "2", "3", "", ""},
        BuildCase{"control_bytes_only_is_not_a_point", "P1", "\x01\x1f", "2", "", "", ""}),
    [](const auto& p) { return std::string(p.param.label); });

// A small value typed into a cell, through the check of the cell being left
// and into the record line, reads back with its magnitude.
TEST(BuildLinesFromTable, TypedSmallValueKeepsItsMagnitude) {
  // The check rewrites the typed text with an exponent, 12 bytes long. Cutting that to 11 would
  // leave "1.2345678E-", a number about a million times too large.
  const LeaveCheck check = CheckCellBeingLeft(kColN, "0.0000012345678");
  ASSERT_EQ(check.text, "1.2345678E-6");
  Job job;
  SetRow(job.Table, 1, "P1", check.text, "2");
  BuildLinesFromTable(job);
  ASSERT_EQ(job.JobLines.size(), 1u);
  EXPECT_EQ(RecordLineN(job.JobLines[0]), "1.234568E-6");
  // Rounding the mantissa moves the value by about 2e-13, which the tolerance of 1e-12 allows; a
  // lost exponent would be far outside it.
  EXPECT_NEAR(LeadingNumberValue(RecordLineN(job.JobLines[0]), kPlainNumber), 0.0000012345678, 1e-12);
}

// The limit goes by row number and not by the number of points found: just four rows count here,
// yet the one in row 16000 is left out while row 15999 is kept. Gaps between rows disappear and
// the order stays.
TEST(BuildLinesFromTable, PacksRowsInOrderAndStopsAtTheLimit) {
  Job job;
  job.Table.SetRowCount(16100);
  SetRow(job.Table, 1, "A", "1", "1");
  SetRow(job.Table, 5, "B", "2", "2");
  SetRow(job.Table, 9, "C", "3", "3");
  SetRow(job.Table, 15999, "LAST", "4", "4");
  SetRow(job.Table, 16000, "BEYOND", "5", "5");
  BuildLinesFromTable(job);
  ASSERT_EQ(job.JobLines.size(), 4u);
  EXPECT_EQ(RecordLineName(job.JobLines[0]), "A");
  EXPECT_EQ(RecordLineName(job.JobLines[1]), "B");
  EXPECT_EQ(RecordLineName(job.JobLines[2]), "C");
  EXPECT_EQ(RecordLineName(job.JobLines[3]), "LAST");
}

TEST(BuildLinesFromTable, ShowsProgressWhenItReaches1000Lines) {
  for (const int points : {999, 1000, 1200}) {
    Job job;
    test::ScriptedPrompts prompts;
    job.JobLines = PointLines(points);
    // Loaded without prompts, so the recorded texts and event runs below come from building alone.
    LoadLinesIntoTable(job);
    BuildLinesFromTable(job, prompts);
    ASSERT_EQ(job.JobLines.size(), static_cast<std::size_t>(points));
    const bool reached = points >= 1000;
    ASSERT_FALSE(prompts.progress.empty());
    // Building shows its text as soon as 1000 lines are reached, whereas loading needs more than
    // 1000. With 999 points the sole kind of text recorded first is the empty one that clears the
    // panel.
    EXPECT_EQ(prompts.progress.front(), reached ? "正在处理记录数据..." : "") << points;
    EXPECT_EQ(prompts.progress.back(), "") << points;
    EXPECT_EQ(prompts.eventRuns > 0, reached) << points;
    EXPECT_EQ(job.Panels[0], "");
  }
}

// The window's path (lines into the table, the table built back) and the
// path of a file converted without a table keep the same lines: odd lines
// of every kind, over the limit of 15999.
TEST(BuildLinesFromTable, GivesWhatNormalisePointLinesGives) {
  // The list mixes lines that are points with lines that must be dropped, such as those lacking a
  // name, N or E. Names with bytes above 0x7F test that fields are split by bytes, and the N with
  // a zero byte gets an explicit length so that the zero is kept.
  const std::vector<std::string> odd = {
      BuildPointRecordLine("P1", "K", "100.5", "200.25", "3"),
      "",
      " \t ",
      "SHORT",
      "ABCDEFGH CODE1234 N1",
      BuildPointRecordLine("NOE", "", "1", "", "3"),
      BuildPointRecordLine("", "C", "1", "2", "3"),
      BuildPointRecordLine("EMPTYZ", "", "1", "2", ""),
      BuildPointRecordLine("A\xB5\xE3\xBA\xC5\xB5\xE3\xBA\xC5", "\xB5\xE3", "1", "2", "3"),
      BuildPointRecordLine("TXT", "", "1O0.5", "abc", "x"),
      BuildPointRecordLine("LONGN", "", "123456789012345", "2", "3"),
      BuildPointRecordLine("CTRL", "", "\x01\x02", "2", "3"),
      BuildPointRecordLine("NUL", "", std::string("1\0", 2), "2", "3"),
      "  P2     K        1.0         2.0         3.0   EXTRA",
  };
  std::vector<std::string> lines;
  while (lines.size() < 16010) lines.insert(lines.end(), odd.begin(), odd.end());
  // Three sizes: the 14 lines alone, exactly the limit, and 16016 lines (1144 copies of the list),
  // which go past it. Both paths have to stop at the same line, counting dropped lines too.
  for (const std::size_t count : {odd.size(), std::size_t{15999}, lines.size()}) {
    Job job;
    job.JobLines.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
    // Must be computed before the table steps, because BuildLinesFromTable replaces JobLines with
    // its own result.
    const std::vector<std::string> normalised = NormalisePointLines(job.JobLines);
    LoadLinesIntoTable(job);
    BuildLinesFromTable(job);
    EXPECT_EQ(job.JobLines, normalised) << count << " lines";
    // Counting has to use the same idea of a filled row as building, or the panel would show a
    // number that differs from the saved file.
    EXPECT_EQ(CountFilledRows(job.Table), static_cast<int>(normalised.size())) << count << " lines";
  }
}

// Clearing 3500 loaded points leaves the count at 3501; lowering it is the job of a later load
// with enough lines.
TEST(ClearTable, EmptiesCellsButKeepsRowCount) {
  Job job;
  job.JobLines = PointLines(3500);
  LoadLinesIntoTable(job);
  ClearTable(job);
  EXPECT_EQ(job.Table.RowCount(), 3501);
  EXPECT_EQ(CountFilledRows(job.Table), 0);
  EXPECT_EQ(job.Table.Cell(kColCode, 3500), "");
}

// The row is blanked and not removed: P3 stays in row 3, so the points below do not move up.
TEST(ClearCurrentRow, EmptiesOnlyTheCurrentRow) {
  Job job;
  job.JobLines = PointLines(3);
  LoadLinesIntoTable(job);
  job.Table.currentRow = 2;
  ClearCurrentRow(job);
  for (int col = 0; col < kColumnCount; ++col) EXPECT_EQ(job.Table.Cell(col, 2), "");
  EXPECT_EQ(job.Table.Cell(kColName, 1), "P1");
  EXPECT_EQ(job.Table.Cell(kColName, 3), "P3");
}

TEST(CountFilledRows, CountsOnlyRowsUpToTheLimit) {
  Job job;
  job.Table.SetRowCount(16100);
  SetRow(job.Table, 1, "A", "1", "1");
  SetRow(job.Table, 2, "B", "1", "");  // name and N only
  SetRow(job.Table, 15999, "C", "1", "1");
  SetRow(job.Table, 16000, "D", "1", "1");
  // A and C count. B has no E, and D stands in row 16000, past the limit.
  EXPECT_EQ(CountFilledRows(job.Table), 2);
}

TEST(RecountOnIdle, CountsOnceTheUserHasMovedToAnotherRow) {
  Job job;
  SetRow(job.Table, 1, "A", "1", "1");
  // Typing in row 1 and staying there: no recount.
  job.RecountPending = true;
  // A recount is pending, but the current row has not changed since the last count, so a
  // half-typed point is not counted while the user is still in it.
  EXPECT_FALSE(RecountOnIdle(job));
  EXPECT_EQ(job.Panels[1], "总数:");
  // Moving to row 2: counted once.
  SetCurrentCell(job, kColName, 2);
  EXPECT_TRUE(RecountOnIdle(job));
  EXPECT_EQ(job.Panels[1], "总数:1");
  EXPECT_FALSE(job.RecountPending);
  // The row is remembered as the new reference, so the next pending recount waits until the user
  // leaves row 2.
  EXPECT_EQ(job.LastCountedRow, 2);
  // Nothing pending: moving on does not count again.
  SetRow(job.Table, 2, "B", "1", "1");
  SetCurrentCell(job, kColName, 3);
  EXPECT_FALSE(RecountOnIdle(job));
  // Two rows are filled by now, but the panel keeps the old 1: without a pending request, moving
  // between rows costs no count of the table.
  EXPECT_EQ(job.Panels[1], "总数:1");
}

TEST(Views, MeasurementViewEmptiesTheTable) {
  Job job;
  SetRow(job.Table, 1, "A", "1", "1");
  // Switching the view drops the cell contents, so whatever should be kept has to be taken into
  // JobLines before this call.
  ShowMeasurementView(job);
  EXPECT_FALSE(job.PointViewShown);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "");
  EXPECT_TRUE(job.PointMode);  // the caller sets PointMode
  ShowPointView(job);
  EXPECT_TRUE(job.PointViewShown);
}

}  // namespace
}  // namespace ostrel
