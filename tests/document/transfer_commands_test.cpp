// The Receive and Send commands on the job, with the real record layouts.
#include "document/transfer_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "base/line_file.h"
#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"
#include "link/wire_records.h"
#include "link/transfer_fakes.h"
#include "rawdata/raw_block_builder.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {


std::string CodedPoint(const std::string& name, const std::string& n, const std::string& e,
                       const std::string& z) {
  std::string record(32, '\0');
  LineToPointRecord(BuildPointRecordLine(name, "", n, e, z), std::span<char>(record.data(), 32));
  return record;
}

class CommandsFixture : public ::testing::Test {
 protected:
  Job job;
  ScriptedPrompts prompts;
  ScriptedPort port;
  FakeHost host;
  int dialogs = 0;

  void SetUp() override { port.clock = &host.clock; }

  // The instrument announces each record once and ends with 0xEE.
  void InstrumentSends(const std::vector<std::pair<int, std::string>>& records) {
    PlayRecords(port, records);
  }

  TransferDialogFn Dialog() {
    return [this](Job& j) {
      ++dialogs;
      return RunTransferDialog(j, port, host);
    };
  }
};

TEST_F(CommandsFixture, ReceiveOfPointsFillsTheTableAndCountsThem) {
  InstrumentSends({{0xAA, CodedPoint("P1", "100", "200.5", "-1.5")},
                   {0x06, std::string("K2,,1.5,2.5,3.5") + std::string(53 - 15, '\0')}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  ASSERT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(RecordLineName(job.JobLines[0]), "P1");
  EXPECT_EQ(RecordLineN(job.JobLines[0]), "100.000");
  EXPECT_EQ(RecordLineZ(job.JobLines[0]), "-1.500");
  EXPECT_EQ(RecordLineName(job.JobLines[1]), "K2");
  EXPECT_EQ(job.Table.Cell(kColName, 2), "K2");
  EXPECT_TRUE(job.PointMode);
  EXPECT_TRUE(job.PointViewShown);
  EXPECT_EQ(job.Panels[1], "总数:2");
  EXPECT_EQ(job.Table.currentRow, 1);
  // Received points are unsaved work, so leaving or replacing the job asks.
  EXPECT_TRUE(job.Modified);
  EXPECT_EQ(port.WrittenHex(), "BB 00 BB 00");
}

TEST_F(CommandsFixture, AReceiveThatAcceptsNothingLeavesTheJobUnchanged) {
  InstrumentSends({});
  EXPECT_FALSE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_TRUE(job.PointMode);
  EXPECT_FALSE(job.Modified);
}

// The job that was open comes back, changes and all, when the receive
// brings nothing, even after No to the save question (it used to be
// replaced by an empty untitled job).
TEST_F(CommandsFixture, AReceiveThatAcceptsNothingGivesTheOpenJobBack) {
  job.JobFileName = "/data/SITE.BDT";
  job.JobTitle = "SITE.BDT";
  job.Caption = "SITE.BDT--全站仪坐标记录文件";
  job.Untitled = false;
  job.JobLines = {BuildPointRecordLine("K1", "", "1", "2", "3")};
  LoadLinesIntoTable(job);
  job.Table.SetCell(kColName, 2, "K2");
  job.Modified = true;
  prompts.saveAnswers.push_back(SaveAnswer::No);
  InstrumentSends({});
  EXPECT_FALSE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(job.Caption, "SITE.BDT--全站仪坐标记录文件");
  EXPECT_EQ(job.JobFileName, "/data/SITE.BDT");
  EXPECT_FALSE(job.Untitled);
  EXPECT_TRUE(job.Modified);
  EXPECT_EQ(job.JobNumber, 1);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "K1");
  EXPECT_EQ(job.Table.Cell(kColName, 2), "K2");
}

// After a receive of points the next Receive asks first; Yes followed by a
// cancelled Save As keeps the received points and runs no transfer.
TEST_F(CommandsFixture, TheNextReceiveAsksAndACancelledSaveAsKeepsThePoints) {
  InstrumentSends({{0xAA, CodedPoint("P1", "1", "2", "3")}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  ASSERT_EQ(dialogs, 1);
  prompts.saveAnswers.push_back(SaveAnswer::Yes);
  prompts.saveChoices.push_back(std::nullopt);
  EXPECT_FALSE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_EQ(prompts.saveQuestions, 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(job.Modified);
  ASSERT_EQ(job.JobLines.size(), 1u);
  EXPECT_EQ(job.Table.Cell(kColName, 1), "P1");
}

TEST_F(CommandsFixture, ReceiveOfMeasurementsShowsTheListingAsChanged) {
  std::string angle = "P7      K1      90.1234 45.3020 1.500  ";
  InstrumentSends({{0xA2, angle}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_FALSE(job.PointMode);
  EXPECT_FALSE(job.PointViewShown);
  EXPECT_TRUE(job.Modified);
  EXPECT_EQ(job.Caption, "Job1--全站仪测量数据文件");
  ASSERT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(job.JobLines[1], "Pt.:P7 Tgt.h:1.500m HAR:45.3020 ZA:90.1234 Code:K1");
}

TEST_F(CommandsFixture, RawBlocksGoToTheRawStreamInOrder) {
  std::string block1(42, '\x01');
  block1[0] = static_cast<char>(0x81);
  std::string block2(42, '\x02');
  InstrumentSends({{0xA8, block1}, {0xA8, block2}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_EQ(job.RawStream, block1 + block2);
  EXPECT_TRUE(job.HasRawData);
  EXPECT_FALSE(job.PointMode);
}

TEST_F(CommandsFixture, CancelInTheSaveQuestionEndsReceiveBeforeTheDialog) {
  job.Modified = true;
  prompts.saveAnswers.push_back(SaveAnswer::Cancel);
  EXPECT_FALSE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 0);
}

TEST_F(CommandsFixture, UntouchedJobKeepsItsLinesAndTheReceiveAppends) {
  job.JobLines = {BuildPointRecordLine("OLD", "", "1", "2", "3")};
  InstrumentSends({{0xAA, CodedPoint("NEW", "1", "2", "3")}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  ASSERT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(RecordLineName(job.JobLines[1]), "NEW");
}

TEST_F(CommandsFixture, PortThatWillNotOpenLeavesThePointView) {
  port.openFails = true;
  const std::string countBefore = job.Panels[1];
  // Nothing arrived: the job that was open stays as it was.
  ASSERT_FALSE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_EQ(host.portWarnings, 1);
  EXPECT_TRUE(job.PointMode);
  EXPECT_EQ(job.Panels[1], countBefore);
}

TEST_F(CommandsFixture, MorePointsThanAJobHoldsAreKeptAndTheUserIsTold) {
  job.JobLines.assign(static_cast<std::size_t>(kMaxPoints), BuildPointRecordLine("A", "", "1", "2", "3"));
  InstrumentSends({{0xAA, CodedPoint("B1", "1", "2", "3")}, {0xAA, CodedPoint("B2", "1", "2", "3")}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  EXPECT_EQ(job.JobLines.size(), static_cast<std::size_t>(kMaxPoints) + 2);
  EXPECT_EQ(job.Table.Cell(kColName, kMaxPoints + 2), "B2");
  EXPECT_EQ(host.limitPassedAt, kMaxPoints + 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].caption, "警告");
  EXPECT_NE(prompts.messages[0].text.find("16001"), std::string::npos);
}

// Names and codes holding CR or LF arrive with blanks there, so a saved job
// reopens with one line per record.
TEST_F(CommandsFixture, LineBreaksInReceivedPointNamesSurviveSaveAndReopen) {
  InstrumentSends({{0x06, std::string("A\rB,K\n1,1.5,2.5,3.5") + std::string(53 - 19, '\0')},
                   {0xAA, CodedPoint("P2", "1", "2", "3")}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  TempDir dir;
  const std::string path = dir.File("received.BDT");
  prompts.saveChoices.push_back(SaveAsChoice{path, JobFileKind::CoordinateRecord});
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));

  Job reopened;
  OpenJobFile(reopened, prompts, path);
  ASSERT_EQ(reopened.JobLines.size(), 2u);
  EXPECT_EQ(reopened.JobLines[0], BuildPointRecordLine("A B", "K 1", "1.5", "2.5", "3.5"));
  EXPECT_EQ(RecordLineName(reopened.JobLines[1]), "P2");
}

TEST_F(CommandsFixture, LineBreaksInReceivedRawNamesSurviveSaveAndReopen) {
  const std::string inst = RawBlock(RawBlockKind::Inst).Text(1, 10, "GTS-702");
  const std::string ang = RawBlock(RawBlockKind::Ang).Name("A\r\nB").Code("K\n1");
  InstrumentSends({{0xA8, inst}, {0xA8, ang}});
  ASSERT_TRUE(ConfirmAndReceive(job, prompts, Dialog()));
  ASSERT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(job.JobLines[1], "ANG:  A  B,0.000,0.0000,0.0000,K 1");
  TempDir dir;
  // As the listing text, and as the raw blocks themselves.
  for (const auto& [name, kind] : {std::pair{"received.TXT", JobFileKind::Text},
                                   std::pair{"received.TSM", JobFileKind::MeasurementData}}) {
    const std::string path = dir.File(name);
    prompts.saveChoices.push_back(SaveAsChoice{path, kind});
    ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
    Job reopened;
    OpenJobFile(reopened, prompts, path);
    EXPECT_EQ(reopened.JobLines, job.JobLines) << name;
  }
}

// --- Send ---------------------------------------------------------------

void Fill(Job& job, int row, const char* name, const char* n, const char* e, const char* z) {
  job.Table.SetCell(kColName, row, name);
  job.Table.SetCell(kColN, row, n);
  job.Table.SetCell(kColE, row, e);
  job.Table.SetCell(kColZ, row, z);
}

TEST_F(CommandsFixture, SendRebuildsFromTheTableAndSendsTheCodedForm) {
  Fill(job, 1, "p1", "100", "200.5", "0.000");
  job.Table.SetCell(kColCode, 1, "k");
  port.arrivals.push_back(Bytes({0xBB}));
  port.onWrite = [this](const std::string& w) {
    if (w.size() == 32) port.arrivals.push_back(Bytes({Sum(w)}));
  };
  ASSERT_TRUE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(port.WrittenHex(),
            "1A 01 FF FF FF FF FF FF 15 FF FF FF FF FF FF FF 00 00 10 00 00 00 00 20 05 00 00 00 00 00 00 00 "
            "00 EE");
  EXPECT_TRUE(job.PointMode);
}

TEST_F(CommandsFixture, SendOfTheFixedTextForm) {
  Fill(job, 1, "p1", "100", "200.5", "0.000");
  job.Table.SetCell(kColCode, 1, "k");
  port.arrivals.push_back(Bytes({0xB7}));
  port.onWrite = [this](const std::string& w) {
    if (w.size() == 49) port.arrivals.push_back(Bytes({Sum(w)}));
  };
  ASSERT_TRUE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(port.written, "p1      k       100        200.5      0.000      " + Bytes({0x00, 0xEE}));
}

TEST_F(CommandsFixture, SendWithoutPointsOpensNoDialog) {
  Fill(job, 1, "half", "1", "", "");  // not a filled row
  EXPECT_FALSE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 0);
  job.PointMode = false;
  Fill(job, 1, "p1", "1", "2", "3");
  EXPECT_FALSE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 0);
}

TEST_F(CommandsFixture, ValuesTheCodedFormCannotCarryAreNamedBeforeSending) {
  Fill(job, 1, "OK1", "1", "2", "3");
  Fill(job, 2, "BIG", "10000000", "2", "3");
  Fill(job, 3, "NEG", "1", "-1000000", "3");
  prompts.yesNoAnswers.push_back(false);
  EXPECT_FALSE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  const std::string& q = prompts.questions[0].text;
  EXPECT_NE(q.find("BIG"), std::string::npos);
  EXPECT_NE(q.find("NEG"), std::string::npos);
  EXPECT_EQ(q.find("OK1"), std::string::npos);
  EXPECT_EQ(prompts.questions[0].caption, "警告");

  prompts.yesNoAnswers.push_back(true);
  port.openFails = true;
  EXPECT_TRUE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 1);
}

// "控制点1" and "坐标" in GBK: every byte of the Chinese characters goes out
// as '#' in the coded form.
const std::string kChineseName = "\xbf\xd8\xd6\xc6\xb5\xe3" "1";
const std::string kChineseCode = "\xd7\xf8\xb1\xea";

TEST_F(CommandsFixture, NamesAndCodesTheInstrumentCannotShowAreNamedBeforeSending) {
  Fill(job, 1, "OK1", "1", "2", "3");
  Fill(job, 2, kChineseName.c_str(), "1", "2", "3");
  Fill(job, 3, "C3", "1", "2", "3");
  job.Table.SetCell(kColCode, 3, kChineseCode);
  job.Table.SetCell(kColCode, 1, "a-#_/");  // all characters the instrument has
  prompts.yesNoAnswers.push_back(false);
  EXPECT_FALSE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  const std::string& q = prompts.questions[0].text;
  EXPECT_NE(q.find("控制点1（点号发送为 ######1）"), std::string::npos) << q;
  EXPECT_NE(q.find("C3（特征码发送为 ####）"), std::string::npos) << q;
  EXPECT_EQ(q.find("OK1"), std::string::npos);
  EXPECT_NE(q.find("是否仍然发送？"), std::string::npos);
  EXPECT_EQ(prompts.questions[0].caption, "警告");

  prompts.yesNoAnswers.push_back(true);
  port.openFails = true;
  EXPECT_TRUE(ConfirmAndSendJob(job, prompts, Dialog()));
  EXPECT_EQ(dialogs, 1);
}

// SendJob asks nothing: each question's answer is a value. A refused send
// tells the question's text; reported names are told and the send goes on.
struct SendChoiceCase {
  const char* name;
  bool unfitPoint;
  SendChoices choices;
  bool sends;
  std::vector<std::string> messageHas;  // one entry per message, in order
};

class SendChoicesTest : public CommandsFixture,
                        public ::testing::WithParamInterface<SendChoiceCase> {};

TEST_P(SendChoicesTest, AnswersTakenAsValues) {
  const SendChoiceCase& c = GetParam();
  Fill(job, 1, kChineseName.c_str(), "1", "2", "3");
  if (c.unfitPoint) Fill(job, 2, "BIG", "10000000", "2", "3");
  port.openFails = true;
  EXPECT_EQ(SendJob(job, prompts, Dialog(), c.choices), c.sends);
  EXPECT_EQ(dialogs, c.sends ? 1 : 0);
  EXPECT_TRUE(prompts.questions.empty());
  ASSERT_EQ(prompts.messages.size(), c.messageHas.size());
  for (std::size_t i = 0; i < c.messageHas.size(); ++i) {
    EXPECT_NE(prompts.messages[i].text.find(c.messageHas[i]), std::string::npos)
        << prompts.messages[i].text;
    EXPECT_EQ(prompts.messages[i].caption, "警告");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendChoicesTest,
    ::testing::Values(
        SendChoiceCase{"UnshownReported", false,
                       {UnfitCoordinates::Refuse, UnshownCharacters::ReportAndSend}, true,
                       {"控制点1（点号发送为 ######1）"}},
        SendChoiceCase{"UnshownSentQuietly", false,
                       {UnfitCoordinates::Refuse, UnshownCharacters::Send}, true, {}},
        // Refused before the names are looked at: only the coordinates are told.
        SendChoiceCase{"UnfitRefused", true,
                       {UnfitCoordinates::Refuse, UnshownCharacters::ReportAndSend}, false,
                       {"BIG"}},
        SendChoiceCase{"UnfitSentAnyway", true,
                       {UnfitCoordinates::Send, UnshownCharacters::ReportAndSend}, true,
                       {"######1"}}),
    [](const ::testing::TestParamInfo<SendChoiceCase>& p) { return std::string(p.param.name); });

TEST_F(CommandsFixture, ARefusedSendTellsTheQuestionsOwnText) {
  Fill(job, 1, "BIG", "10000000", "2", "3");
  EXPECT_FALSE(SendJob(job, prompts, Dialog(), {UnfitCoordinates::Refuse, UnshownCharacters::Send}));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, UnfitCoordinatesQuestion({"BIG"}));
}

// Receive's do form gives up a changed job without asking, as its caller
// decided; the ask form is what offers to save.
TEST_F(CommandsFixture, ReceiveIntoNewJobAsksNothing) {
  Fill(job, 1, "OLD", "1", "2", "3");
  job.Modified = true;
  InstrumentSends({{0xAA, CodedPoint("NEW", "1", "2", "3")}});
  ReceiveIntoNewJob(job, prompts, Dialog());
  EXPECT_EQ(prompts.saveQuestions, 0);
  ASSERT_EQ(job.JobLines.size(), 1u);
  EXPECT_EQ(RecordLineName(job.JobLines[0]), "NEW");
  EXPECT_EQ(job.JobTitle, "Job2");
}

TEST(UnshownCharactersTest, OnlyTheBytesTheCodedFormSends) {
  // Past the 8 bytes of the field nothing is sent, so nothing shows as '#';
  // a Chinese character cut at byte 8 does.
  const std::vector<std::string> lines = {
      BuildPointRecordLine("ABCDEFGH", "", "1", "2", "3"),
      BuildPointRecordLine("ABCDEFG" + kChineseCode.substr(0, 2), "", "1", "2", "3"),
      BuildPointRecordLine("lower", "x", "1", "2", "3"),
  };
  const auto points = PointsWithUnshownCharacters(lines);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].sentName, "ABCDEFG#");
}

TEST(TransferTextsTest, WaitingAndCount) {
  EXPECT_EQ(ReceiveWaitingText(0), "请在全站仪上选择发送数据并开始发送。已等待 0 秒");
  EXPECT_EQ(ReceiveWaitingText(59999), "请在全站仪上选择发送数据并开始发送。已等待 59 秒");
  EXPECT_EQ(ReceiveWaitingText(65000), "请在全站仪上选择发送数据并开始发送。已等待 1 分 05 秒");
  EXPECT_EQ(SendCountText(3, 10), "3/10");
}

TEST(PointsNotFittingTest, RangeEndsFit) {
  const std::vector<std::string> lines = {
      BuildPointRecordLine("A", "", "9999999.999", "-999999.999", "0"),
      BuildPointRecordLine("B", "", "0", "99999999", "0"),
      BuildPointRecordLine("C", "", "1", "2", "-1000000"),
  };
  EXPECT_EQ(PointsNotFittingCodedForm(lines), (std::vector<std::string>{"B", "C"}));
}

// ---- Points past the limit of a job ---------------------------------------------

// Nothing the instrument was told arrived may be dropped: a save of a table
// with more than 15999 points writes the rest to numbered files beside it,
// and the receive journal goes only once every point is in a file.
class PastTheLimit : public CommandsFixture {
 protected:
  TempDir dir;
  std::string folder = dir.File("state");
  std::string out = dir.File("out.BDT");

  static std::string Point(const std::string& name) { return BuildPointRecordLine(name, "", "1.000", "2.000", "3.000"); }

  // A receive that leaves 15999 + `more` points in the table: the first
  // 15999 were in the untouched job before (a receive appends to them), the
  // others come from the instrument, through the journal.
  void ReceiveBeyondTheLimit(int more) {
    for (int i = 1; i <= kMaxPoints; ++i) job.JobLines.push_back(Point("P" + std::to_string(i)));
    std::vector<std::pair<int, std::string>> records;
    for (int i = 1; i <= more; ++i) records.push_back({0xAA, CodedPoint("R" + std::to_string(i), "1", "2", "3")});
    InstrumentSends(records);
    ASSERT_TRUE(ConfirmAndReceive(job, prompts, WithReceiveJournal(Dialog(), folder)));
    ASSERT_EQ(job.JobLines.size(), static_cast<std::size_t>(kMaxPoints + more));
    ASSERT_TRUE(job.Journal);
  }
  std::size_t Journals() const {
    std::size_t n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  }
};

TEST_F(PastTheLimit, SaveWritesTheRestToANumberedFileAndOnlyThenDropsTheJournal) {
  ReceiveBeyondTheLimit(11);
  ASSERT_EQ(Journals(), 1u);
  prompts.messages.clear();
  SaveJobFileAs(job, prompts, out, JobFileKind::CoordinateRecord);
  const std::vector<std::string> first = ReadLineFile(out);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_EQ(first.back(), Point("P15999"));
  const std::vector<std::string> second = ReadLineFile(dir.File("out_2.BDT"));
  ASSERT_EQ(second.size(), 11u);
  EXPECT_EQ(second.front(), Point("R1"));
  EXPECT_EQ(second.back(), Point("R11"));
  EXPECT_EQ(Journals(), 0u);
  EXPECT_FALSE(job.Journal);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "第 15999 个点之后的 11 个点已存入 " + dir.File("out_2.BDT") + "。");
}

TEST_F(PastTheLimit, EachFurtherFileHoldsAsManyAsAJob) {
  for (int i = 1; i <= 2 * kMaxPoints + 5; ++i) job.JobLines.push_back(Point("P" + std::to_string(i)));
  LoadLinesIntoTable(job);
  SaveJobFileAs(job, prompts, out, JobFileKind::CoordinateRecord);
  EXPECT_EQ(ReadLineFile(out).size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_EQ(ReadLineFile(dir.File("out_2.BDT")).size(), static_cast<std::size_t>(kMaxPoints));
  const std::vector<std::string> third = ReadLineFile(dir.File("out_3.BDT"));
  ASSERT_EQ(third.size(), 5u);
  EXPECT_EQ(third.back(), Point("P" + std::to_string(2 * kMaxPoints + 5)));
  EXPECT_NE(prompts.messages.back().text.find("out_2.BDT、" + dir.File("out_3.BDT")), std::string::npos);
}

// The window's Save As asks first: Yes saves the rest the same way, No only
// the first 15999, and the journal then stays, for a restore at the next start.
TEST_F(PastTheLimit, TheWindowAsksAndNoKeepsTheRestInTheJournal) {
  ReceiveBeyondTheLimit(3);
  prompts.saveChoices.push_back(SaveAsChoice{out, JobFileKind::CoordinateRecord});
  prompts.yesNoAnswers.push_back(false);
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_NE(prompts.questions[0].text.find("3 个点另存到 " + dir.File("out_2.BDT")), std::string::npos)
      << prompts.questions[0].text;
  EXPECT_EQ(ReadLineFile(out).size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out_2.BDT")));
  EXPECT_FALSE(job.Journal);
  const auto left = FindUnfinishedJournals(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].records, 3u);

  // Save (to the file it now has) asks again; Yes writes the rest.
  prompts.yesNoAnswers.push_back(true);
  SaveJob(job, prompts);
  EXPECT_EQ(ReadLineFile(dir.File("out_2.BDT")).size(), 3u);
}

TEST_F(PastTheLimit, AFurtherFileThatCannotBeWrittenKeepsTheJournalAndWritesNothingElse) {
  ReceiveBeyondTheLimit(2);
  const std::string blocked = dir.Write("out_2.BDT", "the user's");
  ::chmod(blocked.c_str(), 0444);
  EXPECT_THROW(SaveJobFileAs(job, prompts, out, JobFileKind::CoordinateRecord), FileError);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(TempDir::Read(blocked), "the user's");
  EXPECT_TRUE(job.Journal);
  EXPECT_EQ(Journals(), 1u);
}

TEST(FurtherPartPathTest, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(FurtherPartPath("OUT.BDT", 2), "OUT_2.BDT");
  EXPECT_EQ(FurtherPartPath("/jobs/day.1/out.txt", 3), "/jobs/day.1/out_3.txt");
  EXPECT_EQ(FurtherPartPath("/jobs/day.1/out", 2), "/jobs/day.1/out_2");
  EXPECT_EQ(FurtherPartPath("a.tar.TXT", 12), "a.tar_12.TXT");
}

}  // namespace
}  // namespace ostrel::test
