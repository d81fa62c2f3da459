/*
 * Commands on a job are run here against a scripted set of prompts, so no window is needed and
 * each question or dialog can be counted. A test queues its answers in ScriptedPrompts before it
 * calls the command, then compares the job's fields, the counters in the prompts and, where bytes
 * matter, the files in a TempDir. Cases that need unsaved changes make them with TypeRow, since a
 * job that is not marked as changed is left without asking. Expected file contents come from the
 * same line builder and CRLF join throughout, so a change in the record layout moves both sides of
 * those comparisons together.
 */
#include "document/job_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "base/line_file.h"
#include "document/table_editing.h"
#include "support/scripted_prompts.h"
#include "support/write_fault.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::ScriptedPrompts;
using test::TempDir;

// Reorders the arguments: tests give N, E and Z right after the name, while the record builder
// wants the code second. The default Z of "0.000" is what saving writes for an empty Z cell, so
// Line("B", "3", "4") is the expected line for a row typed without a Z.
std::string Line(const std::string& name, const std::string& n, const std::string& e,
                 const std::string& z = "0.000", const std::string& code = "") {
  return BuildPointRecordLine(name, code, n, e, z);
}

// Makes the bytes of a point file with names P1 to P<count>, all with N 1 and E 2. The name is the
// part that tells rows apart, so a check on "P15999" in row 15999 also proves that no line was
// skipped or shifted.
std::string PointFile(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(Line("P" + std::to_string(i), "1", "2"));
  return JoinLinesCrLf(lines);
}

// Imitates a user filling one row. The cells are set directly, and the key mark at the end is what
// makes later commands treat the job as changed. The code column is left alone, so rows typed this
// way have an empty code unless one was loaded there before.
void TypeRow(Job& job, int row, const std::string& name, const std::string& n,
             const std::string& e, const std::string& z = "") {
  job.Table.SetCell(kColName, row, name);
  job.Table.SetCell(kColN, row, n);
  job.Table.SetCell(kColE, row, e);
  job.Table.SetCell(kColZ, row, z);
  MarkTableKeyDown(job);
}

// Save As's answer: the file and the kind picked, the point file unless told.
SaveAsChoice SaveTo(const std::string& path, JobFileKind kind = JobFileKind::CoordinateRecord) {
  // The kind is passed separately from the path, so a test can pick a kind that the extension does
  // not suggest.
  return {path, kind};
}

// ---- New -------------------------------------------------------------------

TEST(NewCommand, DoesNothingOnAnUntouchedNewJob) {
  Job job;
  ScriptedPrompts prompts;
  ConfirmNewJob(job, prompts);
  EXPECT_EQ(prompts.saveQuestions, 0);
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  // The number must not advance here, or pressing New repeatedly on an empty job would use up job
  // names.
  EXPECT_EQ(job.JobNumber, 1);
  // This is the start-up text without a count. A New that really ran leaves "点号总数:0" instead, so
  // the check shows that the command returned before resetting anything.
  EXPECT_EQ(job.Panels[1], "总数:");
}

TEST(NewCommand, AfterAKeyAsksAndNoGivesTheNextEmptyJob) {
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveAnswers = {SaveAnswer::No};
  ConfirmNewJob(job, prompts);
  EXPECT_EQ(prompts.saveQuestions, 1);
  EXPECT_EQ(job.Caption, "Job2--全站仪坐标记录文件");
  EXPECT_EQ(job.JobTitle, "Job2");
  EXPECT_EQ(job.Table.Cell(kColName, 1), "");
  EXPECT_TRUE(job.JobLines.empty());
  // The count is redone for the cleared table, which turns the start-up label into one with a
  // number, here 0.
  EXPECT_EQ(job.Panels[1], "点号总数:0");
  EXPECT_TRUE(job.Untitled);
  EXPECT_FALSE(job.Modified);
  EXPECT_EQ(job.Table.currentRow, 1);
  EXPECT_EQ(job.Table.currentCol, 0);
}

// Cancel has to return before the job number, the table or the changed mark is touched, and
// without a message, since the user already knows the answer.
TEST(NewCommand, CancelKeepsEverything) {
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveAnswers = {SaveAnswer::Cancel};
  ConfirmNewJob(job, prompts);
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
  EXPECT_TRUE(job.Modified);
  EXPECT_TRUE(prompts.messages.empty());
}

// Yes asks to keep the job: a cancelled Save As then stops New as Cancel
// does, rather than clearing what the user just asked to keep.
TEST(NewCommand, YesWithCancelledSaveAsKeepsTheJob) {
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveAnswers = {SaveAnswer::Yes};
  // An empty optional in the queue means that the user closed the dialog without picking a file.
  prompts.saveChoices = {std::nullopt};
  ConfirmNewJob(job, prompts);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  EXPECT_EQ(job.JobNumber, 1);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
  EXPECT_TRUE(job.Modified);
}

// Every command that asks the save question stops on Yes with a cancelled
// Save As, with the job as it was.
TEST(ConfirmSaveChanges, YesWithCancelledSaveAsStopsEveryCallingCommand) {
  struct Case {
    const char* name;
    // All three commands are wrapped into one signature. ConfirmExit reports its outcome as a
    // bool, so its wrapper checks that result itself; the other two are judged by the state of the
    // job afterwards.
    std::function<void(Job&, ScriptedPrompts&)> command;
  };
  const Case cases[] = {
      {"new", [](Job& j, ScriptedPrompts& p) { ConfirmNewJob(j, p); }},
      {"open", [](Job& j, ScriptedPrompts& p) { ChooseAndOpenJob(j, p); }},
      {"exit", [](Job& j, ScriptedPrompts& p) { EXPECT_FALSE(ConfirmExit(j, p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    ScriptedPrompts prompts;
    TypeRow(job, 1, "A", "1", "2");
    prompts.saveAnswers = {SaveAnswer::Yes};
    prompts.saveChoices = {std::nullopt};
    c.command(job, prompts);
    EXPECT_EQ(prompts.saveQuestions, 1);
    // Matters for the "open" case: the refusal must come before the open dialog, otherwise the
    // user would choose a file for a command that has already been stopped.
    EXPECT_EQ(prompts.openDialogs, 0);
    EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
    EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
    EXPECT_TRUE(job.Untitled);
    EXPECT_TRUE(job.Modified);
  }
}

// Answering Yes always goes through the Save As dialog, even for a job opened from a file. The job
// is opened with one point, gets a second row and is saved to another name, so the test can tell
// the two files apart.
TEST(NewCommand, YesSavesThroughSaveAsEvenWithAFile) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  const std::string old = dir.Write("old.BDT", PointFile(1));
  prompts.openChoices = {old};
  ChooseAndOpenJob(job, prompts);
  TypeRow(job, 2, "B", "3", "4");
  const std::string target = dir.File("saved.BDT");
  prompts.saveAnswers = {SaveAnswer::Yes};
  prompts.saveChoices = {SaveTo(target)};
  ConfirmNewJob(job, prompts);
  EXPECT_EQ(TempDir::Read(target), JoinLinesCrLf({Line("P1", "1", "2"), Line("B", "3", "4")}));
  // Picking another name must leave the file the job came from with its single point.
  EXPECT_EQ(TempDir::Read(old), PointFile(1));
  EXPECT_EQ(job.Caption, "Job2--全站仪坐标记录文件");
  EXPECT_EQ(job.JobFileName, target);  // New keeps the file name
  EXPECT_TRUE(job.Untitled);
  // Save As proposed the job's own file, so its Save writes in place.
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].fileName, old);
}

// New has to undo a view change as well as empty the job. Opening the .TXT file turns both view
// flags off, and since an opened job is not marked as changed, New runs without a question and
// needs no queued answer.
TEST(NewCommand, ReturnsFromTheMeasurementView) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  prompts.openChoices = {dir.Write("list.TXT", "line one\r\n")};
  ChooseAndOpenJob(job, prompts);
  ASSERT_FALSE(job.PointMode);
  ConfirmNewJob(job, prompts);
  EXPECT_TRUE(job.PointMode);
  EXPECT_TRUE(job.PointViewShown);
  EXPECT_EQ(job.Caption, "Job2--全站仪坐标记录文件");
  EXPECT_TRUE(job.JobLines.empty());
}

// ---- Open ------------------------------------------------------------------

TEST(OpenCommand, AsksForTheFileWithTheOpenDialog) {
  Job job;
  ScriptedPrompts prompts;
  prompts.openChoices = {std::nullopt};
  // Both steps are scripted: the save question is answered No, which lets the command go on, and
  // then the file dialog is cancelled.
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveAnswers = {SaveAnswer::No};
  ChooseAndOpenJob(job, prompts);
  EXPECT_EQ(prompts.openDialogs, 1);
  // Cancelled: nothing changed.
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
  // No means "do not save now", not "forget the changes". The mark may be dropped only once
  // another job has replaced this one, or a later command would discard the row without asking.
  EXPECT_TRUE(job.Modified);
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
}

TEST(OpenCommand, CancelInTheSaveQuestionStopsBeforeTheDialog) {
  Job job;
  ScriptedPrompts prompts;
  // The key mark alone is enough to bring up the question; no cell needs to hold anything.
  MarkTableKeyDown(job);
  prompts.saveAnswers = {SaveAnswer::Cancel};
  ChooseAndOpenJob(job, prompts);
  EXPECT_EQ(prompts.openDialogs, 0);
}

// The limit is applied while opening, and what did not fit is reported instead of being dropped
// silently. With 20000 lines, 15999 are kept and the prompts are told of 20000 - 15999 = 4001,
// once, together with the path.
TEST(OpenCommand, CoordinateFileKeepsTheFirst15999Lines) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  const std::string path = dir.Write("big.BDT", PointFile(20000));
  prompts.openChoices = {path};
  ChooseAndOpenJob(job, prompts);
  EXPECT_EQ(job.JobLines.size(), 15999u);
  EXPECT_EQ(prompts.pointsLeftOut, (std::vector<std::pair<std::string, std::size_t>>{{path, 4001}}));
  // Row 0 is not a data row, so 15999 points need a row count of 16000.
  EXPECT_EQ(job.Table.RowCount(), 16000);
  EXPECT_EQ(job.Table.Cell(kColName, 15999), "P15999");
  EXPECT_EQ(job.Panels[1], "总数:15999");
  EXPECT_EQ(job.Caption, "big.BDT--全站仪坐标记录文件");
  EXPECT_EQ(job.JobTitle, "big.BDT");
  EXPECT_FALSE(job.Untitled);
  EXPECT_FALSE(job.Modified);
  EXPECT_EQ(job.Table.currentRow, 1);
  EXPECT_EQ(job.Table.currentCol, 0);
  EXPECT_EQ(job.Panels[0], "");
}

// One file name and the view it must open in. The name is also used for the temporary file, so it
// must be valid on disk.
struct KindCase {
  const char* label;
  const char* fileName;
  bool pointJob;
};

class OpenByExtension : public ::testing::TestWithParam<KindCase> {};

// The same bytes are written for each name, and they are valid point records. A listing view for
// "a.TXT" therefore can't come from the content.
TEST_P(OpenByExtension, DecidesTheViewByTheNameAlone) {
  const KindCase& c = GetParam();
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  // The blank line in the middle must keep its place: it counts as a line and occupies row 2, so B
  // is expected in row 3.
  const std::string bytes = JoinLinesCrLf({Line("A", "1", "2"), "", Line("B", "3", "4")});
  prompts.openChoices = {dir.Write(c.fileName, bytes)};
  ChooseAndOpenJob(job, prompts);
  EXPECT_EQ(job.PointMode, c.pointJob);
  EXPECT_EQ(job.PointViewShown, c.pointJob);
  EXPECT_EQ(job.JobLines.size(), 3u);
  if (c.pointJob) {
    EXPECT_EQ(job.Caption, std::string(c.fileName) + "--全站仪坐标记录文件");
    EXPECT_EQ(job.Table.Cell(kColName, 3), "B");
    EXPECT_EQ(job.Panels[1], "总数:3");  // the number of lines, blank one included
  } else {
    // A listing shows the bare file name as its caption, without the suffix that point jobs carry.
    EXPECT_EQ(job.Caption, c.fileName);
    // Although the lines would parse as points, a listing must not fill the table.
    EXPECT_EQ(job.Table.Cell(kColName, 1), "");
  }
}

// Of the spellings tried, ".BDT" and ".bdt" open as points, while the mixed ".Bdt" does not: the
// comparison is not a general case-insensitive one. The extension must also be the last one, so
// "a.BDT.old" is a listing.
INSTANTIATE_TEST_SUITE_P(Cases, OpenByExtension,
                         ::testing::Values(KindCase{"upper_bdt", "a.BDT", true},
                                           KindCase{"lower_bdt", "a.bdt", true},
                                           KindCase{"mixed_case_bdt", "a.Bdt", false},
                                           KindCase{"txt", "a.TXT", false},
                                           KindCase{"no_extension", "points", false},
                                           KindCase{"bdt_inside_name", "a.BDT.old", false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(OpenCommand, RejectedRawFileOpensAsAnEmptyListing) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  // Raw data of an earlier job is planted first. Without it the test could not tell "cleared by
  // the failed parse" from "never set", and stale blocks left here could be saved under the new
  // file's name.
  job.HasRawData = true;
  job.RawStream = "old";
  prompts.openChoices = {dir.Write("m.TSM", "not raw blocks")};
  ChooseAndOpenJob(job, prompts);
  EXPECT_FALSE(job.PointMode);
  EXPECT_FALSE(job.HasRawData);
  EXPECT_TRUE(job.RawStream.empty());
  EXPECT_TRUE(job.JobLines.empty());
  EXPECT_EQ(job.Caption, "m.TSM");
  EXPECT_TRUE(prompts.messages.empty());
}

// The file is read before anything changes: a file that cannot be read
// leaves the open job, its view, caption, flags and lines as they were.
TEST(OpenCommand, AnUnreadableFileLeavesTheOpenJobAsItWas) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> path;
  };
  // The paths are built from the test's own folder in each pass, so the entries hold functions
  // instead of strings. The folder case has a path that exists but can't be read as a file.
  const Case cases[] = {
      {"missing point file", [](const TempDir& d) { return d.File("missing.BDT"); }},
      {"missing raw data", [](const TempDir& d) { return d.File("missing.TSM"); }},
      {"missing text", [](const TempDir& d) { return d.File("missing.TXT"); }},
      {"a folder", [](const TempDir& d) { return d.Path(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Job job;
    ScriptedPrompts prompts;
    const std::string kept = dir.Write("kept.BDT", PointFile(2));
    prompts.openChoices = {kept};
    ChooseAndOpenJob(job, prompts);
    TypeRow(job, 3, "A", "1", "2");
    // A full copy taken after the edit, so the later comparisons cover the two loaded rows and the
    // typed third one as well as caption and panels.
    const Job before = job;
    const std::string path = c.path(dir);
    // No lets the command get past the save question; otherwise it would stop there and the read
    // error would not be reached.
    prompts.saveAnswers = {SaveAnswer::No};
    prompts.openChoices = {path};
    try {
      ChooseAndOpenJob(job, prompts);
      FAIL() << "no error";
    } catch (const FileError& e) {
      // The message is what the user sees, so it has to contain the path, and the reason must be
      // available separately.
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
      EXPECT_FALSE(e.Reason().empty());
    }
    EXPECT_EQ(job.JobLines, before.JobLines);
    for (int row = 1; row <= 3; ++row) {
      for (int col = 0; col < kColumnCount; ++col) {
        EXPECT_EQ(job.Table.Cell(col, row), before.Table.Cell(col, row));
      }
    }
    EXPECT_EQ(job.JobFileName, kept);
    EXPECT_EQ(job.JobTitle, "kept.BDT");
    EXPECT_EQ(job.Caption, before.Caption);
    EXPECT_EQ(job.Panels, before.Panels);
    EXPECT_TRUE(job.PointMode);
    EXPECT_TRUE(job.PointViewShown);
    EXPECT_FALSE(job.Untitled);
    // The edit is still unsaved, so the No given before the failed open must not have cleared the
    // mark.
    EXPECT_TRUE(job.Modified);

    // A later Save still writes the job to its own file.
    SaveJob(job, prompts);
    // The file name also has to have survived: P1 and P2 are followed by the typed row, all in the
    // original file.
    EXPECT_EQ(TempDir::Read(kept), PointFile(2) + JoinLinesCrLf({Line("A", "1", "2")}));
  }
}

// Opening from the command line is stricter than the menu: a lower case ".bdt" is refused here
// though the dialog accepts it. The limit of 15999 points applies in the same way.
TEST(StartupArgument, OpensOnlyASingleUpperCaseBdt) {
  TempDir dir;
  const std::string upper = dir.Write("a.BDT", PointFile(20000));
  const std::string lower = dir.Write("b.bdt", PointFile(2));
  ScriptedPrompts prompts;
  {
    Job job;
    EXPECT_TRUE(OpenStartupArgument(job, prompts, {upper}));
    EXPECT_EQ(CountFilledRows(job.Table), 15999);
    // The label differs from the menu's "总数:15999", because this path shows the count of filled
    // rows and not the number of lines.
    EXPECT_EQ(job.Panels[1], "点号总数:15999");
    EXPECT_EQ(job.Caption, "a.BDT--全站仪坐标记录文件");
    EXPECT_FALSE(job.Untitled);
    // At the first point, as from the menu.
    EXPECT_EQ(job.Table.currentRow, 1);
    EXPECT_EQ(job.Table.currentCol, kColName);
    EXPECT_FALSE(job.Modified);
  }
  // Refused argument lists: the wrong case, two files even though each alone would open, and none
  // at all. Each must return false and leave a fresh job behind.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{lower}, {upper, upper}, {}}) {
    Job job;
    EXPECT_FALSE(OpenStartupArgument(job, prompts, args));
    EXPECT_TRUE(job.JobLines.empty());
    EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  }
}

// ---- Save and Save As ------------------------------------------------------

TEST(SaveCommand, WritesFilledRowsPackedAndReopensFromRowOne) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  const std::string path = dir.Write("job.BDT", PointFile(1));
  // Two entries, one for each time the file is opened below.
  prompts.openChoices = {path, path};
  ChooseAndOpenJob(job, prompts);
  // N has 13 characters and is cut to 11 on saving, giving "1234567.123". The row leaves a gap
  // after row 1, which packing has to close.
  TypeRow(job, 4, "B", "1234567.12345", "4");
  // Without an E this row is not a point, so it must be missing from the file.
  TypeRow(job, 6, "HALF", "1", "");
  SaveJob(job, prompts);
  EXPECT_FALSE(job.Modified);
  EXPECT_EQ(TempDir::Read(path),
            JoinLinesCrLf({Line("P1", "1", "2"), Line("B", "1234567.123", "4", "0.000")}));
  EXPECT_EQ(job.Caption, "job.BDT--全站仪坐标记录文件");
  ChooseAndOpenJob(job, prompts);
  // B was typed in row 4 but is the second line of the packed file, so reopening puts it in row 2.
  // The first save cleared the changed mark, which is why this open asks nothing.
  EXPECT_EQ(job.Table.Cell(kColName, 2), "B");
  EXPECT_EQ(job.Table.Cell(kColZ, 2), "0.000");
}

TEST(SaveCommand, UntitledJobRunsSaveAs) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveChoices = {SaveTo(dir.File("new.TXT"), JobFileKind::Text)};
  SaveJob(job, prompts);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(TempDir::Read(dir.File("new.TXT")), JoinLinesCrLf({Line("A", "1", "2")}));
  // Saving as text does not change the view: the caption keeps the point suffix although the name
  // ends in .TXT. Opening that file later gives a plain listing instead.
  EXPECT_EQ(job.Caption, "new.TXT--全站仪坐标记录文件");
  EXPECT_FALSE(job.Untitled);
  EXPECT_FALSE(job.Modified);
}

// Which kinds Save As offers for each kind of job, the usual one first.
struct DialogCase {
  const char* label;
  bool pointMode;
  bool hasRawData;
  // Order counts, since the whole vector is compared and the first entry is the usual kind.
  std::vector<JobFileKind> kinds;
};

class SaveAsDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(SaveAsDialog, OffersTheKindsOfTheView) {
  const DialogCase& c = GetParam();
  Job job;
  job.PointMode = c.pointMode;
  job.HasRawData = c.hasRawData;
  job.JobTitle = "Job7";
  // The list is checked here on its own and below as the dialog received it, so the command can't
  // offer something else than this function returns.
  EXPECT_EQ(SaveAsKinds(job), c.kinds);
  ScriptedPrompts prompts;
  prompts.saveChoices = {std::nullopt};
  ChooseAndSaveJobAs(job, prompts);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].kinds, c.kinds);
  // Without a file name the title is proposed. Once the job has a file, its full path is proposed
  // instead, as the New test with an opened file shows.
  EXPECT_EQ(prompts.saveDialogs[0].fileName, "Job7");
}

using K = JobFileKind;
// Raw data matters in the measurement view alone. There it adds the measurement kind in front of
// text; in the point view the flag makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsDialog,
    ::testing::Values(DialogCase{"point_view", true, false, {K::CoordinateRecord, K::Text}},
                      DialogCase{"point_view_ignores_raw_data", true, true,
                                 {K::CoordinateRecord, K::Text}},
                      DialogCase{"measurement_with_raw_data", false, true,
                                 {K::MeasurementData, K::Text}},
                      DialogCase{"measurement_without_raw_data", false, false, {K::Text}}),
    [](const auto& p) { return std::string(p.param.label); });

// Builds a measurement job by hand, with no file read. The file name points nowhere on purpose:
// tests of a plain Save replace it with a path in their own folder first, and Save As must not
// depend on it.
Job MeasurementJob(bool withRaw) {
  Job job;
  job.PointMode = false;
  job.PointViewShown = false;
  job.HasRawData = withRaw;
  // The length is given because the third byte is zero; built from the literal alone, the string
  // would end after two bytes. The zero also shows that the raw blocks are written as bytes and
  // not as text.
  job.RawStream = withRaw ? std::string("\x01\x02\x00\x03", 4) : std::string();
  job.JobLines = {"listing 1", "listing 2"};
  job.JobTitle = "m.TSM";
  job.JobFileName = "/nonexistent/m.TSM";
  job.Untitled = false;
  job.Modified = true;
  return job;
}

// Save As in the measurement view: what goes into the file by the kind picked.
struct MeasurementSaveCase {
  const char* label;
  bool withRaw;
  JobFileKind kind;
  bool writesRaw;
};

class SaveAsMeasurement : public ::testing::TestWithParam<MeasurementSaveCase> {};

// Raw blocks are written when two things hold: the measurement kind was picked and the job has raw
// data. If either is missing, the listing goes out with CRLF line ends, including the case where
// the measurement kind is picked without raw data.
TEST_P(SaveAsMeasurement, WritesRawBlocksOnlyAsMeasurementDataWithRawData) {
  const MeasurementSaveCase& c = GetParam();
  TempDir dir;
  Job job = MeasurementJob(c.withRaw);
  ScriptedPrompts prompts;
  // The extension belongs to none of the known kinds, so the picked kind is what decides the
  // content.
  const std::string target = dir.File("out.dat");
  prompts.saveChoices = {SaveTo(target, c.kind)};
  EXPECT_TRUE(ChooseAndSaveJobAs(job, prompts));
  EXPECT_EQ(TempDir::Read(target),
            c.writesRaw ? job.RawStream : std::string("listing 1\r\nlisting 2\r\n"));
  EXPECT_EQ(job.Caption, "out.dat--全站仪测量数据文件");
  EXPECT_EQ(job.JobFileName, target);
  EXPECT_FALSE(job.Modified);
  EXPECT_FALSE(job.PointMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveAsMeasurement,
                         ::testing::Values(
                             MeasurementSaveCase{"raw_as_raw", true, K::MeasurementData, true},
                             MeasurementSaveCase{"raw_as_text", true, K::Text, false},
                             MeasurementSaveCase{"no_raw", false, K::Text, false},
                             MeasurementSaveCase{"no_raw_as_raw", false, K::MeasurementData,
                                                 false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(SaveAsCommand, CancelChangesNothing) {
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveChoices = {std::nullopt};
  EXPECT_FALSE(ChooseAndSaveJobAs(job, prompts));
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  EXPECT_TRUE(job.Untitled);
  EXPECT_TRUE(job.Modified);
  EXPECT_EQ(job.JobFileName, "");
}

// The kind of a job is not stored in the file: the same record line comes back as listing text
// because the name ends in .TXT. Save As has cleared the changed mark, so the second command opens
// without asking.
TEST(SaveAsCommand, PointJobSavedAsTextReopensAsAListing) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  const std::string path = dir.File("pts.TXT");
  prompts.saveChoices = {SaveTo(path, JobFileKind::Text)};
  ChooseAndSaveJobAs(job, prompts);
  prompts.openChoices = {path};
  ChooseAndOpenJob(job, prompts);
  EXPECT_FALSE(job.PointMode);
  EXPECT_EQ(job.JobLines, std::vector<std::string>{Line("A", "1", "2")});
  EXPECT_EQ(job.Caption, "pts.TXT");
}

// A plain Save has no picked kind and goes by the file name: with .TSM and raw data present, the
// blocks are written back byte for byte.
TEST(SaveCommand, MeasurementJobWritesRawBlocksBackToATsmFile) {
  TempDir dir;
  Job job = MeasurementJob(true);
  job.JobFileName = dir.File("m.TSM");
  ScriptedPrompts prompts;
  SaveJob(job, prompts);
  EXPECT_EQ(TempDir::Read(job.JobFileName), job.RawStream);
  EXPECT_FALSE(job.Modified);
}

// The job still holds raw data here, yet the .TXT name makes Save write the listing, so existing
// raw blocks alone do not decide.
TEST(SaveCommand, MeasurementJobWritesTheListingToATextFile) {
  TempDir dir;
  Job job = MeasurementJob(true);
  job.JobFileName = dir.File("m.TXT");
  ScriptedPrompts prompts;
  SaveJob(job, prompts);
  EXPECT_EQ(TempDir::Read(job.JobFileName), "listing 1\r\nlisting 2\r\n");
}

// A raw file that was rejected leaves the job with neither raw data nor lines. Writing that back
// would destroy the file, so Save turns to the Save As dialog, and cancelling it leaves the bytes
// untouched.
TEST(SaveCommand, RejectedRawFileIsNeverOverwrittenWithAnEmptyListing) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  const std::string path = dir.Write("m.TSM", "original bytes");
  prompts.openChoices = {path};
  ChooseAndOpenJob(job, prompts);
  prompts.saveChoices = {std::nullopt};
  SaveJob(job, prompts);
  EXPECT_EQ(prompts.saveDialogs.size(), 1u);  // Save As instead
  EXPECT_EQ(TempDir::Read(path), "original bytes");
}

// A save that fails halfway must be invisible on disk: the old content stays whole, the job
// remains marked as changed so the user can try again, and nothing else is left in the folder.
TEST(SaveCommand, FailedWriteKeepsTheOldFileAndTheChanges) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  const std::string old = PointFile(1);
  const std::string path = dir.Write("job.BDT", old);
  prompts.openChoices = {path};
  ChooseAndOpenJob(job, prompts);
  // Rows 2 to 49 are filled, so the new content is far longer than the single line in the old
  // file, and a partly written file would differ from it.
  for (int row = 2; row < 50; ++row) TypeRow(job, row, "N" + std::to_string(row), "1", "2");
  {
    test::WriteFault fault(path, 100);
    EXPECT_THROW(SaveJob(job, prompts), FileError);
  }
  // The fault object has gone out of scope by now, so the read below is not affected by it.
  EXPECT_EQ(TempDir::Read(path), old);
  EXPECT_TRUE(job.Modified);
  std::vector<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    leftovers.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(leftovers, std::vector<std::string>{"job.BDT"});  // no temporary file left
}

struct FailedSaveAsCase {
  const char* label;
  // A plain function pointer is enough, since the lambdas in the cases capture nothing.
  std::string (*target)(const TempDir&);
};

class SaveAsFailure : public ::testing::TestWithParam<FailedSaveAsCase> {};

TEST_P(SaveAsFailure, KeepsNameCaptionAndChangesAndNamesTheFile) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  // Called once and kept, because one of the cases also creates a folder and a file as it builds
  // the path.
  const std::string target = GetParam().target(dir);
  prompts.saveChoices = {SaveTo(target)};
  try {
    ChooseAndSaveJobAs(job, prompts);
    FAIL() << "no error";
  } catch (const FileError& e) {
    // The error has to name the file the user picked, not some intermediate path used while
    // writing.
    EXPECT_EQ(e.Path(), target);
    EXPECT_NE(std::string(e.what()).find(target), std::string::npos);
  }
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
  EXPECT_TRUE(job.Untitled);
  EXPECT_TRUE(job.Modified);
  EXPECT_EQ(job.JobFileName, "");
  // Applies to the case whose target is a folder: it must still be there with its file, so a
  // failed save has neither removed nor replaced it.
  if (std::filesystem::is_directory(target)) {
    EXPECT_EQ(TempDir::Read(target + "/keep"), "kept");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsFailure,
    ::testing::Values(
        FailedSaveAsCase{"missing_folder",
                         [](const TempDir& d) { return d.File("no/such/folder/x.BDT"); }},
        FailedSaveAsCase{"folder_as_target",
                         [](const TempDir& d) {
                           // A file is put inside so that losing the folder's content would be
                           // noticed.
                           std::filesystem::create_directory(d.File("sub.BDT"));
                           d.Write("sub.BDT/keep", "kept");
                           return d.File("sub.BDT");
                         }}),
    [](const auto& p) { return std::string(p.param.label); });

// The error from saving leaves ConfirmNewJob before the job is cleared. Catching it inside and
// going on would wipe the row that could not be saved.
TEST(ConfirmSaveChanges, FailedSaveStopsTheCallingCommand) {
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  TypeRow(job, 1, "A", "1", "2");
  prompts.saveAnswers = {SaveAnswer::Yes};
  prompts.saveChoices = {SaveTo(dir.File("no/such/x.BDT"))};
  EXPECT_THROW(ConfirmNewJob(job, prompts), FileError);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "A");
  EXPECT_EQ(job.Caption, "Job1--全站仪坐标记录文件");
}

// ---- Exit ------------------------------------------------------------------

struct ExitCase {
  // One path through the exit question. The question count is listed too, so a case can't pass by
  // ending without having asked.
  const char* label;
  bool modified;
  std::vector<SaveAnswer> answers;
  bool savePicked;  // Yes: whether the Save As dialog picks a file
  bool mayEnd;
  int questions;
};

class ExitCommand : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCommand, EndsUnlessCancelled) {
  const ExitCase& c = GetParam();
  TempDir dir;
  Job job;
  ScriptedPrompts prompts;
  if (c.modified) TypeRow(job, 1, "A", "1", "2");
  prompts.saveAnswers.assign(c.answers.begin(), c.answers.end());
  // The optional is spelled out because a choice and nullopt have no common type for the
  // conditional operator. It is queued in each case, including those whose answer does not lead to
  // the dialog.
  prompts.saveChoices = {c.savePicked ? std::optional<SaveAsChoice>(SaveTo(dir.File("x.BDT")))
                                      : std::nullopt};
  EXPECT_EQ(ConfirmExit(job, prompts), c.mayEnd);
  EXPECT_EQ(prompts.saveQuestions, c.questions);
  // Checked just for refused exits, where the job stays open and its changes must still be known.
  // After a permitted exit the test makes no claim about the mark.
  if (!c.mayEnd) {
    EXPECT_TRUE(job.Modified);
  }
}

// Exit is allowed for an unchanged job, after No, and after Yes with a completed save. Cancel
// refuses it, and so does Yes followed by a cancelled dialog, since nothing was saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitCommand,
    ::testing::Values(ExitCase{"unchanged", false, {}, false, true, 0},
                      ExitCase{"no", true, {SaveAnswer::No}, false, true, 1},
                      ExitCase{"cancel", true, {SaveAnswer::Cancel}, false, false, 1},
                      ExitCase{"yes_saved", true, {SaveAnswer::Yes}, true, true, 1},
                      ExitCase{"yes_dialog_cancelled", true, {SaveAnswer::Yes}, false, false, 1}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(ExitCommand, AnArrowKeyAloneMakesItAsk) {
  Job job;
  ScriptedPrompts prompts;
  TableKeyDown(job, prompts, 0x28);  // any key other than Enter
  // An arrow key changes no cell, but it marks the job as changed all the same, so the question is
  // expected once.
  prompts.saveAnswers = {SaveAnswer::Cancel};
  EXPECT_FALSE(ConfirmExit(job, prompts));
  EXPECT_EQ(prompts.saveQuestions, 1);
}

}  // namespace
}  // namespace ostrel
