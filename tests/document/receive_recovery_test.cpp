// A receive written to its journal and restored from it: for every record
// kind the restored job is the one the live receive left; the journal holds
// a record and its acknowledgement before the acknowledgement byte goes
// out; a journal that cannot be written stops the receive unacknowledged.
#include "document/receive_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "link/wire_records.h"
#include "link/transfer_fakes.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

std::string CodedPoint(const std::string& name, const std::string& n) {
  std::string record(32, '\0');
  LineToPointRecord(BuildPointRecordLine(name, "K", n, "2.5", "-3"), std::span<char>(record.data(), 32));
  return record;
}

std::string Padded(std::string text, std::size_t length, char fill) {
  text.resize(length, fill);
  return text;
}

std::string Block(std::uint8_t kind, char fill) {
  std::string b(42, fill);
  b[0] = static_cast<char>(kind);
  return b;
}

using Records = std::vector<std::pair<int, std::string>>;

class Recovery : public ::testing::Test {
 protected:
  TempDir dir;
  std::string folder = dir.File("state");
  ScriptedPrompts prompts;
  ScriptedPort port;
  FakeHost host;
  std::vector<std::string> journalAtAcknowledgement;

  void SetUp() override { port.clock = &host.clock; }

  // The instrument announces each record once and ends with 0xEE.
  void InstrumentSends(const Records& records) {
    PlayRecords(port, records, [this] { journalAtAcknowledgement.push_back(JournalBytes()); });
  }

  std::string JournalBytes() const {
    if (!std::filesystem::exists(folder)) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      return TempDir::Read(entry.path().string());
    }
    return {};
  }

  // Whether the job took what came (a receive of nothing keeps the job).
  bool LiveReceive(Job& job, const Records& records) {
    InstrumentSends(records);
    return ConfirmAndReceive(job, prompts, WithReceiveJournal([this](Job& j) {
                               return RunTransferDialog(j, port, host);
                             }, folder));
  }

  // The journal the live receive left, restored into a fresh job.
  Job Restored() {
    const auto found = FindUnfinishedJournals(folder);
    EXPECT_EQ(found.size(), 1u);
    Job job;
    if (found.empty()) return job;
    std::shared_ptr<ReceiveJournal> journal = ReceiveJournal::OpenUnfinished(found[0].path);
    EXPECT_TRUE(journal);
    EXPECT_TRUE(RestoreReceive(job, prompts, journal));
    return job;
  }
};

struct KindCase {
  const char* name;
  Records records;
};

class EveryKind : public Recovery, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, TheRestoredJobIsTheOneTheReceiveLeft) {
  Job live;
  LiveReceive(live, GetParam().records);
  ASSERT_TRUE(live.Journal);
  ASSERT_EQ(port.written.size(), GetParam().records.size() * 2);  // 0xBB and 0x00 each
  live.Journal.reset();  // the program ends without saving

  const Job restored = Restored();
  EXPECT_EQ(restored.JobLines, live.JobLines);
  EXPECT_EQ(restored.PointMode, live.PointMode);
  EXPECT_EQ(restored.HasRawData, live.HasRawData);
  EXPECT_EQ(restored.RawStream, live.RawStream);
  EXPECT_EQ(restored.PointViewShown, live.PointViewShown);
  EXPECT_EQ(restored.Caption, live.Caption);
  EXPECT_EQ(restored.Panels, live.Panels);
  EXPECT_EQ(restored.Table.RowCount(), live.Table.RowCount());
  for (int row = 1; row <= static_cast<int>(live.JobLines.size()) + 1; ++row) {
    for (int col = 0; col < kColumnCount; ++col) {
      EXPECT_EQ(restored.Table.Cell(col, row), live.Table.Cell(col, row)) << row << "," << col;
    }
  }
  EXPECT_TRUE(restored.Untitled);
  EXPECT_TRUE(restored.Modified);
  EXPECT_TRUE(restored.Journal);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, EveryKind,
    ::testing::Values(
        KindCase{"Points", {{0xAA, CodedPoint("P1", "100")}, {0x06, Padded("P2,K,1.5,2.5,3.5", 53, '\0')}}},
        KindCase{"Observations",
                 {{0xAF, Padded("P1      K1      1234567  2345678  1.500", 51, ' ')},
                  {0xA0, Padded("P2      K2      1000.000 2000.000 30.000", 56, ' ')},
                  {0xA1, Padded("P3      K3      90.1234 45.3020 12.345 1.5", 47, ' ')},
                  {0xA2, Padded("P7      K1      90.1234 45.3020 1.500", 39, ' ')},
                  {0xA3, Padded("S1      K1      1000.000 2000.000 30.000 1.6", 56, ' ')}}},
        KindCase{"RawBlocks", {{0xA8, Block(0x81, '\0')}, {0xA8, Block(0x82, ' ')}, {0xA8, Block(0x01, 'x')}}},
        KindCase{"PointsThenMeasurements", {{0xAA, CodedPoint("P1", "100")}, {0xA8, Block(0x81, '\0')}}},
        KindCase{"RawThenPoints", {{0xA8, Block(0x81, '\0')}, {0xAA, CodedPoint("P1", "100")}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Recovery, EachRecordIsOnDiskAndMarkedBeforeItsAcknowledgement) {
  Job live;
  LiveReceive(live, {{0xAA, CodedPoint("P1", "1")}, {0xAA, CodedPoint("P2", "2")}, {0xAA, CodedPoint("P3", "3")}});
  ASSERT_EQ(journalAtAcknowledgement.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto contents = ParseReceiveJournal(journalAtAcknowledgement[i]);
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->records.size(), i + 1);
    EXPECT_TRUE(contents->records[i].acknowledged);
    EXPECT_FALSE(contents->tornTail);
  }
}

TEST_F(Recovery, ARecordTheInstrumentWasNeverToldAboutStaysOut) {
  Job live;
  LiveReceive(live, {{0xAA, CodedPoint("P1", "1")}});
  const std::string path = live.Journal->Path();
  live.Journal.reset();
  // As if killed between the record's flush and its acknowledgement.
  {
    std::string bytes = TempDir::Read(path);
    bytes += EncodeJournalRecord(0xAA, CodedPoint("P2", "2"));
    WriteFileSafely(path, bytes);
  }
  const Job restored = Restored();
  ASSERT_EQ(restored.JobLines.size(), 1u);
  EXPECT_EQ(RecordLineName(restored.JobLines[0]), "P1");
}

// One byte of the first record changed on the disk: the records behind it
// come back all the same, the user is told what was skipped and where, and
// the journal stays with the job until it is saved.
TEST_F(Recovery, DamageInTheJournalLosesOnlyTheDamagedRecord) {
  Job live;
  LiveReceive(live, {{0xAA, CodedPoint("P1", "1")}, {0xAA, CodedPoint("P2", "2")}, {0xAA, CodedPoint("P3", "3")}});
  const std::string path = live.Journal->Path();
  live.Journal.reset();
  {
    std::string bytes = TempDir::Read(path);
    bytes[EncodeJournalHeader(0, CurrentBootId()).size() + 10] ^= 0x01;
    WriteFileSafely(path, bytes);
  }
  prompts.messages.clear();
  const Job restored = Restored();
  ASSERT_EQ(restored.JobLines.size(), 2u);
  EXPECT_EQ(RecordLineName(restored.JobLines[0]), "P2");
  EXPECT_EQ(RecordLineName(restored.JobLines[1]), "P3");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].caption, "警告");
  EXPECT_NE(prompts.messages[0].text.find(path + " 有 1 处损坏"), std::string::npos) << prompts.messages[0].text;
  EXPECT_NE(prompts.messages[0].text.find("第 0 条记录之后"), std::string::npos) << prompts.messages[0].text;
  EXPECT_TRUE(restored.Journal);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(Recovery, AReceiveThatAcceptedNothingLeavesNoJournal) {
  Job live;
  EXPECT_FALSE(LiveReceive(live, {}));
  EXPECT_FALSE(live.Journal);
  EXPECT_FALSE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));
}

TEST_F(Recovery, AJournalThatCannotBeWrittenStopsTheReceiveUnacknowledged) {
  dir.Write("state", "a file where the folder should be");
  folder = dir.File("state/ostrel-com");
  Job live;
  LiveReceive(live, {{0xAA, CodedPoint("P1", "1")}, {0xAA, CodedPoint("P2", "2")}});
  EXPECT_EQ(port.WrittenHex(), "BB FF");
  EXPECT_TRUE(live.JobLines.empty());
  ASSERT_FALSE(host.outcomes.empty());
  EXPECT_EQ(host.outcomes.back(), TransferOutcome::RecordNotKept);
  EXPECT_NE(host.failure.find("state/ostrel-com"), std::string::npos) << host.failure;
}

TEST(ReplayTest, RecordsTheTableDoesNotKnowAreLeftOut) {
  Job job;
  JobTransferRecords records(job);
  const std::vector<JournalRecord> replayed{
      {0x55, std::string(32, 'x'), true}, {0xAA, std::string(31, 'x'), true}, {0xA8, Block(0x81, '\0'), true}};
  EXPECT_EQ(ReplayReceivedRecords(replayed, records, job), 1);
  EXPECT_FALSE(job.PointMode);
  EXPECT_TRUE(job.HasRawData);
  EXPECT_EQ(job.RawStream, Block(0x81, '\0'));
}

TEST(RestoreTexts, NameTheTimeAndTheCount) {
  const UnfinishedJournal journal{"x", 1797400000, 25};
  EXPECT_NE(RestoreQuestion(journal).find("25 条记录"), std::string::npos);
  EXPECT_NE(RestoreQuestion(journal).find("2026-"), std::string::npos);
  EXPECT_NE(DiscardQuestion(journal).find("25 条记录"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::test
