// The journal stage between the protocol and the job: a record reaches the
// next stage only once the journal holds it, the journal's mark comes before
// the next stage hears of the acknowledgement, and a record the journal
// cannot take goes no further.
#include "document/journal_stage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/line_file.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

// The next stage: what it was handed, and what the journal's file held at
// that moment.
class NextStage : public TransferRecords {
 public:
  explicit NextStage(const ReceiveJournal& journal) : journal_(journal) {}

  std::optional<TransferKind> FindKind(std::uint8_t typeByte) const override {
    return TransferKind{typeByte, 4, true};
  }
  void Accept(const TransferKind& kind, const std::uint8_t* payload) override {
    accepted.emplace_back(reinterpret_cast<const char*>(payload), static_cast<std::size_t>(kind.payloadLength));
    onDiskAtAccept.push_back(OnDisk());
  }
  void Acknowledging() override { onDiskAtAcknowledging.push_back(OnDisk()); }
  std::size_t LineCount() const override { return 0; }
  const std::string& Line(std::size_t) const override { return none_; }
  void BuildCoded(const std::string&, std::uint8_t*) override {}
  void BuildFixedText(const std::string&, std::uint8_t*) override {}

  std::vector<std::string> accepted;
  std::vector<std::vector<JournalRecord>> onDiskAtAccept, onDiskAtAcknowledging;

 private:
  std::vector<JournalRecord> OnDisk() const {
    if (!journal_.OnDisk()) return {};
    const auto contents = ParseReceiveJournal(TempDir::Read(journal_.Path()));
    return contents ? contents->records : std::vector<JournalRecord>{};
  }
  const ReceiveJournal& journal_;
  std::string none_;
};

void Hand(TransferRecords& stage, std::uint8_t kind, std::string payload) {
  payload.push_back('\0');
  stage.Accept(TransferKind{kind, 4, true}, reinterpret_cast<const std::uint8_t*>(payload.data()));
}

TEST(JournalStage, ARecordIsInTheJournalBeforeItGoesOn) {
  TempDir dir;
  ReceiveJournal journal(dir.File("state"));
  NextStage next(journal);
  JournalStage stage(journal, next);

  Hand(stage, 0xAA, "abcd");
  stage.Acknowledging();
  Hand(stage, 0x06, "efgh");

  EXPECT_EQ(next.accepted, (std::vector<std::string>{"abcd", "efgh"}));
  ASSERT_EQ(next.onDiskAtAccept.size(), 2u);
  ASSERT_EQ(next.onDiskAtAccept[0].size(), 1u);
  EXPECT_EQ(next.onDiskAtAccept[0][0].bytes, "abcd");
  EXPECT_FALSE(next.onDiskAtAccept[0][0].acknowledged);
  ASSERT_EQ(next.onDiskAtAccept[1].size(), 2u);
  EXPECT_EQ(next.onDiskAtAccept[1][1].kind, 0x06);
  EXPECT_EQ(next.onDiskAtAccept[1][1].bytes, "efgh");
  // The mark is in the journal when the next stage hears of it.
  ASSERT_EQ(next.onDiskAtAcknowledging.size(), 1u);
  ASSERT_EQ(next.onDiskAtAcknowledging[0].size(), 1u);
  EXPECT_TRUE(next.onDiskAtAcknowledging[0][0].acknowledged);
  // The rest goes straight through.
  EXPECT_EQ(stage.FindKind(0x42)->typeByte, 0x42);
  journal.Remove();
}

TEST(JournalStage, ARecordTheJournalCannotTakeGoesNoFurther) {
  TempDir dir;
  dir.Write("state", "a file where the folder should be");
  ReceiveJournal journal(dir.File("state/ostrel-com"));
  NextStage next(journal);
  JournalStage stage(journal, next);
  EXPECT_THROW(Hand(stage, 0xAA, "abcd"), FileError);
  EXPECT_TRUE(next.accepted.empty());
}

}  // namespace
}  // namespace ostrel::test
