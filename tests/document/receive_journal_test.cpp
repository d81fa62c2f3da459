// The receive journal: its format as written and read back (a torn tail at
// every byte, damaged entries, headers it refuses), which records a restore
// brings back, and the files: named per receive, locked while in use,
// found when left behind, deleted when the job is saved or dropped.
#include "document/receive_journal.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "document/job.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "base/platform.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kBoot = "0b6d8c3e-5a4f-4c1e-9d2a-7f3e8b1c6a50";

std::string Journal(const std::vector<std::pair<JournalRecord, bool>>& entries) {
  std::string bytes = EncodeJournalHeader(1797400000, kBoot);
  for (const auto& [record, acknowledged] : entries) {
    bytes += EncodeJournalRecord(record.kind, record.bytes);
    if (acknowledged) bytes += EncodeJournalAcknowledged();
  }
  return bytes;
}

const JournalRecord kPoint{0xAA, std::string(32, 'p')};
const JournalRecord kRaw{0xA8, std::string(42, '\x81')};
const JournalRecord kText{0x06, std::string(53, '\0')};

TEST(JournalFormat, RecordsComeBackInOrderWithTheirAcknowledgement) {
  const auto contents = ParseReceiveJournal(Journal({{kPoint, true}, {kRaw, true}, {kText, false}}));
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->version, kJournalVersion);
  EXPECT_EQ(contents->startedAt, 1797400000);
  EXPECT_EQ(contents->bootId, kBoot);
  EXPECT_FALSE(contents->tornTail);
  ASSERT_EQ(contents->records.size(), 3u);
  EXPECT_EQ(contents->records[0].kind, 0xAA);
  EXPECT_EQ(contents->records[0].bytes, kPoint.bytes);
  EXPECT_TRUE(contents->records[0].acknowledged);
  EXPECT_EQ(contents->records[1].bytes, kRaw.bytes);
  EXPECT_TRUE(contents->records[1].acknowledged);
  EXPECT_EQ(contents->records[2].bytes, kText.bytes);
  EXPECT_FALSE(contents->records[2].acknowledged);
}

TEST(JournalFormat, AJournalCutAnywhereKeepsEveryWholeEntry) {
  const std::string whole = Journal({{kPoint, true}, {kRaw, true}});
  const std::size_t headerEnd = EncodeJournalHeader(1797400000, kBoot).size();
  const std::size_t firstEnd = headerEnd + EncodeJournalRecord(kPoint.kind, kPoint.bytes).size();
  const std::size_t firstAcked = firstEnd + EncodeJournalAcknowledged().size();
  const std::size_t secondEnd = firstAcked + EncodeJournalRecord(kRaw.kind, kRaw.bytes).size();
  for (std::size_t cut = headerEnd; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const auto contents = ParseReceiveJournal(std::string_view(whole).substr(0, cut));
    ASSERT_TRUE(contents);
    const std::size_t expected = cut < firstEnd ? 0 : cut < secondEnd ? 1 : 2;
    ASSERT_EQ(contents->records.size(), expected);
    // A mark cut short was begun: the program had decided to acknowledge.
    if (expected >= 1) {
      EXPECT_EQ(contents->records[0].acknowledged, cut > firstEnd);
    }
    if (expected == 2) {
      EXPECT_EQ(contents->records[1].acknowledged, cut > secondEnd);
    }
    const bool onBoundary = cut == headerEnd || cut == firstEnd || cut == firstAcked ||
                            cut == secondEnd || cut == whole.size();
    EXPECT_EQ(contents->tornTail, !onBoundary);
  }
}

// One byte changed anywhere among the entries of a short journal (flipped,
// or zeroed as a lost sector would be), the last record and its mark
// included, read in the boot that wrote it. Every record whose payload the
// damage spared comes back acknowledged: a damaged head or check byte
// costs nothing, a damaged mark does not undo the acknowledgement. Only a
// damaged payload loses its record, and that is noted at the record's
// place. Damage is always noted, save for a mark's trailing bytes zeroed,
// which a crash in the middle of marking leaves too.
TEST(JournalFormat, EveryDamagedByteLosesAtMostTheRecordWhosePayloadItHits) {
  constexpr std::size_t kRecords = 3;
  constexpr std::size_t kPayload = 32;
  std::string whole = EncodeJournalHeader(1797400000, kBoot);
  const std::size_t headerEnd = whole.size();
  for (std::size_t i = 0; i < kRecords; ++i) {
    whole += EncodeJournalRecord(0xAA, std::string(kPayload, static_cast<char>('A' + i)));
    whole += EncodeJournalAcknowledged();
  }
  const std::size_t entriesEnd = whole.size();
  whole += std::string(2000, '\0');  // the room a receive keeps ahead
  const std::size_t recordLength = EncodeJournalRecord(0xAA, std::string(kPayload, 'x')).size();
  const std::size_t entryLength = recordLength + EncodeJournalAcknowledged().size();

  for (std::size_t at = headerEnd; at < entriesEnd; ++at) {
    for (const bool zero : {false, true}) {
      std::string bytes = whole;
      if (zero && bytes[at] == '\0') continue;
      bytes[at] = zero ? '\0' : static_cast<char>(bytes[at] ^ 0x01);
      SCOPED_TRACE("byte " + std::to_string(at) + (zero ? " zeroed" : " flipped"));
      const auto contents = ParseReceiveJournal(bytes);
      ASSERT_TRUE(contents);
      const std::size_t hit = (at - headerEnd) / entryLength;
      const std::size_t within = (at - headerEnd) % entryLength;
      const bool inPayload = within >= 3 && within < 3 + kPayload;
      const std::vector<JournalRecord> restored = RecordsToRestore(*contents, kBoot);
      ASSERT_EQ(restored.size(), inPayload ? kRecords - 1 : kRecords);
      for (std::size_t i = 0, expected = 0; i < restored.size(); ++i, ++expected) {
        if (inPayload && expected == hit) ++expected;
        EXPECT_EQ(restored[i].kind, 0xAA);
        ASSERT_EQ(restored[i].bytes, std::string(kPayload, static_cast<char>('A' + expected)));
      }
      const bool cutShortLastMark = zero && hit == kRecords - 1 && within >= recordLength &&
                                    bytes.substr(at, entriesEnd - at).find_first_not_of('\0') == std::string::npos;
      if (cutShortLastMark) {
        EXPECT_TRUE(contents->damage.empty());
        continue;
      }
      ASSERT_EQ(contents->damage.size(), 1u);
      const JournalDamage& d = contents->damage[0];
      const std::size_t entryStart = headerEnd + hit * entryLength;
      EXPECT_EQ(d.offset, within >= recordLength ? entryStart + recordLength : entryStart);
      EXPECT_EQ(d.recordsBefore, hit + (within >= recordLength ? 1 : 0));
      EXPECT_EQ(d.records, inPayload ? 1u : 0u);
      EXPECT_EQ(d.repaired, within < recordLength && !inPayload ? 1u : 0u);
      const std::string told = JournalDamageText("j", *contents);
      EXPECT_NE(told.find("第 " + std::to_string(d.offset) + " 字节起"), std::string::npos) << told;
    }
  }
}

TEST(JournalFormat, TheDamageIsToldWithTheFileAndThePlace) {
  std::string bytes = Journal({{kPoint, true}, {kRaw, true}, {kText, true}});
  const std::size_t second = EncodeJournalHeader(1797400000, kBoot).size() +
                             EncodeJournalRecord(kPoint.kind, kPoint.bytes).size() +
                             EncodeJournalAcknowledged().size();
  bytes[second + 10] ^= 0x01;
  const auto contents = ParseReceiveJournal(bytes);
  ASSERT_TRUE(contents);
  ASSERT_EQ(contents->records.size(), 2u);
  EXPECT_EQ(contents->records[1].bytes, kText.bytes);
  EXPECT_FALSE(contents->tornTail);
  const std::string text = JournalDamageText("/state/receive-1.journal", *contents);
  EXPECT_NE(text.find("/state/receive-1.journal 有 1 处损坏"), std::string::npos) << text;
  EXPECT_NE(text.find("第 1 条记录之后（第 " + std::to_string(second) + " 字节起"), std::string::npos) << text;
  EXPECT_NE(text.find("跳过了约 1 条记录"), std::string::npos) << text;
  EXPECT_EQ(JournalDamageText("x", *ParseReceiveJournal(Journal({{kPoint, true}}))), "");
}

TEST(JournalFormat, AnAcknowledgementWithoutItsRecordIsSkippedAsDamage) {
  const std::string bytes = EncodeJournalHeader(1, kBoot) + EncodeJournalAcknowledged() +
                            EncodeJournalRecord(kPoint.kind, kPoint.bytes);
  const auto contents = ParseReceiveJournal(bytes);
  ASSERT_TRUE(contents);
  ASSERT_EQ(contents->records.size(), 1u);
  EXPECT_FALSE(contents->records[0].acknowledged);
  ASSERT_EQ(contents->damage.size(), 1u);
  EXPECT_EQ(contents->damage[0].length, EncodeJournalAcknowledged().size());
  EXPECT_EQ(contents->damage[0].records, 0u);
  EXPECT_FALSE(contents->tornTail);
}

// What follows the last whole entry: the zero room a version 2 file keeps
// ahead is no damage; anything else there, or zeros behind version 1
// entries (that writer kept no room), is a torn tail.
TEST(JournalFormat, TheZeroRoomAfterTheEntriesEndsThemWithoutATornTail) {
  const std::string entries = EncodeJournalRecord(kPoint.kind, kPoint.bytes) +
                              EncodeJournalAcknowledged() + EncodeJournalRecord(kRaw.kind, kRaw.bytes);
  const std::string room(4000, '\0');
  std::string roomWithDamage = room;
  roomWithDamage[3000] = 'R';
  const std::string torn = EncodeJournalRecord(kText.kind, kText.bytes).substr(0, 30);
  struct Case {
    const char* what;
    std::uint8_t version;
    std::string tail;
    std::size_t records;
    bool tornTail;
  };
  for (const Case& c : {
           Case{"room", 2, room, 2, false},
           Case{"no room left", 2, "", 2, false},
           Case{"one zero byte", 2, std::string(1, '\0'), 2, false},
           Case{"something in the room", 2, roomWithDamage, 2, true},
           Case{"a record cut short in the room", 2, torn + room.substr(torn.size()), 2, true},
           Case{"zeros behind version 1", 1, room, 2, true},
           Case{"version 1 as written", 1, "", 2, false},
       }) {
    SCOPED_TRACE(c.what);
    const auto contents = ParseReceiveJournal(EncodeJournalHeader(1797400000, kBoot, c.version) + entries + c.tail);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->version, c.version);
    ASSERT_EQ(contents->records.size(), c.records);
    EXPECT_TRUE(contents->records[0].acknowledged);
    EXPECT_FALSE(contents->records[1].acknowledged);
    EXPECT_EQ(contents->records[1].bytes, kRaw.bytes);
    EXPECT_EQ(contents->tornTail, c.tornTail);
  }
}

TEST(JournalFormat, HeadersItDoesNotReadAreRefused) {
  const std::string good = EncodeJournalHeader(1797400000, kBoot);
  std::string newer = good;
  newer[kJournalMagic.size()] = static_cast<char>(kJournalVersion + 1);
  std::string older = good;
  older[kJournalMagic.size()] = static_cast<char>(kJournalOldestVersion - 1);
  std::string damaged = good;
  damaged[kJournalMagic.size() + 6] ^= 0x40;
  std::string otherMagic = good;
  otherMagic[0] = 'X';
  for (const std::string& bytes :
       {std::string(), good.substr(0, good.size() - 1), newer, older, damaged, otherMagic}) {
    JournalReadProblem problem = JournalReadProblem::None;
    EXPECT_FALSE(ParseReceiveJournal(bytes, &problem)) << bytes.size();
    EXPECT_EQ(problem, bytes == newer ? JournalReadProblem::NewerVersion : JournalReadProblem::BadHeader);
  }
  JournalReadProblem problem = JournalReadProblem::BadHeader;
  EXPECT_TRUE(ParseReceiveJournal(good, &problem));
  EXPECT_EQ(problem, JournalReadProblem::None);
}

TEST(JournalFormat, RestoreTakesAcknowledgedRecordsInTheSameBootAndAllAfterARestart) {
  const auto contents = ParseReceiveJournal(Journal({{kPoint, true}, {kRaw, true}, {kText, false}}));
  ASSERT_TRUE(contents);
  struct Case {
    std::string currentBoot;
    std::size_t expected;
  };
  for (const Case& c : {Case{kBoot, 2}, Case{"another-boot", 3}, Case{"", 3}}) {
    const auto kept = RecordsToRestore(*contents, c.currentBoot);
    ASSERT_EQ(kept.size(), c.expected) << c.currentBoot;
    EXPECT_EQ(kept[0].bytes, kPoint.bytes);
  }
  EXPECT_FALSE(CurrentBootId().empty());
}

// ---- the files -----------------------------------------------------------------

class JournalFiles : public ::testing::Test {
 protected:
  TempDir dir;
  std::string folder = dir.File("state/ostrel-com");

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }
  // A receive that accepted `records` records, the first `acknowledged` of
  // them acknowledged, and ended (its program gone).
  std::string LeftBehind(int records, int acknowledged) {
    ReceiveJournal journal(folder);
    for (int i = 0; i < records; ++i) {
      journal.Append(0xAA, std::string(32, static_cast<char>('a' + i)));
      if (i < acknowledged) journal.MarkAcknowledged();
    }
    return journal.Path();
  }
};

TEST_F(JournalFiles, NothingIsWrittenBeforeTheFirstRecord) {
  { ReceiveJournal journal(folder); }
  EXPECT_TRUE(Names().empty());
}

// The file as a receive leaves it: whole entries, then zero room, growing
// in stretches while records come; read back, every record with its mark.
TEST_F(JournalFiles, TheFileKeepsRoomAheadAndGrowsAsRecordsCome) {
  ReceiveJournal journal(folder);
  journal.Append(0xAA, std::string(32, 'a'));
  const auto firstSize = fs::file_size(journal.Path());
  EXPECT_GT(firstSize, 1000u);
  // Large entries, to pass the first stretch quickly.
  const int records = static_cast<int>(firstSize / 200) + 20;
  for (int i = 1; i < records; ++i) {
    journal.MarkAcknowledged();
    journal.MarkAcknowledged();  // once per record, however often asked
    journal.Append(0xA8, std::string(255, static_cast<char>('a' + i % 26)));
  }
  EXPECT_GT(fs::file_size(journal.Path()), firstSize);
  EXPECT_EQ(fs::file_size(journal.Path()) % firstSize, 0u);

  const auto contents = ParseReceiveJournal(TempDir::Read(journal.Path()));
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->version, kJournalVersion);
  EXPECT_FALSE(contents->tornTail);
  ASSERT_EQ(contents->records.size(), static_cast<std::size_t>(records));
  for (int i = 1; i < records; ++i) {
    ASSERT_EQ(contents->records[static_cast<std::size_t>(i)].bytes,
              std::string(255, static_cast<char>('a' + i % 26)))
        << i;
    EXPECT_TRUE(contents->records[static_cast<std::size_t>(i) - 1].acknowledged) << i;
  }
  EXPECT_FALSE(contents->records.back().acknowledged);
}

TEST_F(JournalFiles, EachReceiveHasAJournalOfItsOwnLockedWhileInUse) {
  ReceiveJournal first(folder);
  ReceiveJournal second(folder);
  first.Append(0xAA, std::string(32, 'a'));
  second.Append(0xAA, std::string(32, 'b'));
  ASSERT_NE(first.Path(), second.Path());
  const std::string name = fs::path(first.Path()).filename().string();
  EXPECT_EQ(name.rfind("receive-", 0), 0u) << name;
  EXPECT_EQ(fs::path(name).extension(), ".journal");
  EXPECT_NE(name.find("-" + std::to_string(::getpid()) + "-"), std::string::npos) << name;
  EXPECT_EQ(Names().size(), 2u);

  // In use: no search offers it, no other program takes it.
  EXPECT_TRUE(FindUnfinishedJournals(folder).empty());
  EXPECT_FALSE(ReceiveJournal::OpenUnfinished(first.Path()));
}

TEST_F(JournalFiles, AJournalLeftBehindIsFoundAndTakenByOneProgramAtATime) {
  const std::string path = LeftBehind(3, 3);
  const auto found = FindUnfinishedJournals(folder);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, path);
  EXPECT_EQ(found[0].records, 3u);

  auto taken = ReceiveJournal::OpenUnfinished(path);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Contents().records.size(), 3u);
  EXPECT_EQ(taken->Contents().records[2].bytes, std::string(32, 'c'));
  EXPECT_FALSE(ReceiveJournal::OpenUnfinished(path));
  EXPECT_TRUE(FindUnfinishedJournals(folder).empty());
  taken->Remove();
  EXPECT_TRUE(Names().empty());
}

TEST_F(JournalFiles, ARecordNeverAcknowledgedIsNotOffered) {
  LeftBehind(2, 1);
  const auto found = FindUnfinishedJournals(folder);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].records, 1u);
  // A journal with nothing acknowledged holds nothing to restore: gone.
  fs::remove(found[0].path);
  LeftBehind(1, 0);
  EXPECT_TRUE(FindUnfinishedJournals(folder).empty());
  EXPECT_TRUE(Names().empty());
}

TEST_F(JournalFiles, TheMostRecentComesFirstAndOtherFilesAreLeftAlone) {
  fs::create_directories(folder);
  const std::string older = folder + "/receive-older.journal";
  const std::string newer = folder + "/receive-newer.journal";
  for (const auto& [path, started] : {std::pair{older, 1797400000}, std::pair{newer, 1797400100}}) {
    std::string bytes = EncodeJournalHeader(started, "another-boot");
    bytes += EncodeJournalRecord(0xAA, std::string(32, 'x'));
    dir.Write(fs::relative(path, dir.Path()).string(), bytes);
  }
  dir.Write("state/ostrel-com/notes.txt", "not a journal");
  dir.Write("state/ostrel-com/receive-foreign.journal", "not a journal either");
  const auto found = FindUnfinishedJournals(folder);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(fs::path(found[0].path), fs::path(newer));
  EXPECT_EQ(fs::path(found[1].path), fs::path(older));
  EXPECT_EQ(Names().size(), 4u);
}

// A journal that cannot be restored is named with the reason, and kept:
// one of a newer program, one with a damaged header, and one whose damage
// left nothing whole. A damaged one with records left is offered as usual.
TEST_F(JournalFiles, JournalsThatCannotBeRestoredAreNamedAndKept) {
  fs::create_directories(folder);
  std::string newer = EncodeJournalHeader(1797400000, kBoot) + EncodeJournalRecord(0xAA, std::string(32, 'n'));
  newer[kJournalMagic.size()] = static_cast<char>(kJournalVersion + 1);
  std::string badHeader = EncodeJournalHeader(1797400000, kBoot) + EncodeJournalRecord(0xAA, std::string(32, 'b'));
  badHeader[kJournalMagic.size() + 6] ^= 0x40;
  // Every record damaged: more than a crash tears, so no torn tail.
  std::string onlyDamage = EncodeJournalHeader(1797400000, "another-boot");
  for (int i = 0; i < 8; ++i) {
    const std::size_t recordAt = onlyDamage.size();
    onlyDamage += EncodeJournalRecord(0xAA, std::string(32, static_cast<char>('d' + i)));
    onlyDamage[recordAt + 5] ^= 0x01;
    onlyDamage += EncodeJournalAcknowledged();
  }
  std::string someLeft = EncodeJournalHeader(1797400000, "another-boot");
  someLeft += EncodeJournalRecord(0xAA, std::string(32, 'f'));
  someLeft[someLeft.size() - 6] ^= 0x01;
  someLeft += EncodeJournalRecord(0xAA, std::string(32, 'g'));
  dir.Write("state/ostrel-com/receive-a.journal", newer);
  dir.Write("state/ostrel-com/receive-b.journal", badHeader);
  dir.Write("state/ostrel-com/receive-c.journal", onlyDamage);
  dir.Write("state/ostrel-com/receive-d.journal", someLeft);

  const auto found = FindUnfinishedJournals(folder);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, platform::JoinPath(folder, "receive-d.journal"));
  EXPECT_EQ(found[0].records, 1u);

  const auto unreadable = FindUnreadableJournals(folder);
  ASSERT_EQ(unreadable.size(), 3u);
  EXPECT_EQ(unreadable[0].path, platform::JoinPath(folder, "receive-a.journal"));
  EXPECT_NE(unreadable[0].reason.find("更新版本"), std::string::npos) << unreadable[0].reason;
  EXPECT_NE(unreadable[1].reason.find("文件头损坏"), std::string::npos) << unreadable[1].reason;
  EXPECT_NE(unreadable[2].reason.find("没有完好的记录"), std::string::npos) << unreadable[2].reason;
  EXPECT_EQ(Names().size(), 4u);
}

// A journal of one acknowledged record, each of its bytes damaged in turn
// (flipped or zeroed): the file is never deleted by the searches, and is
// either offered with its record or named as one that cannot be restored.
TEST_F(JournalFiles, ADamagedJournalIsNeverDeletedBySearching) {
  std::string whole = EncodeJournalHeader(1797400000, CurrentBootId());
  whole += EncodeJournalRecord(0xAA, std::string(32, 'p')) + EncodeJournalAcknowledged();
  const std::size_t used = whole.size();
  whole += std::string(500, '\0');
  fs::create_directories(folder);
  const std::string path = platform::JoinPath(folder, "receive-one.journal");
  for (std::size_t at = 0; at < used; ++at) {
    for (const bool zero : {false, true}) {
      std::string bytes = whole;
      if (zero && bytes[at] == '\0') continue;
      bytes[at] = zero ? '\0' : static_cast<char>(bytes[at] ^ 0x01);
      SCOPED_TRACE("byte " + std::to_string(at) + (zero ? " zeroed" : " flipped"));
      dir.Write("state/ostrel-com/receive-one.journal", bytes);
      const auto found = FindUnfinishedJournals(folder);
      const auto unreadable = FindUnreadableJournals(folder);
      ASSERT_TRUE(fs::exists(path));
      EXPECT_EQ(found.size() + unreadable.size(), 1u);
      if (!found.empty()) {
        EXPECT_EQ(found[0].records, 1u);
      }
    }
  }
}

// A file of a journal's name longer than any journal is not read; it is
// named and kept.
TEST_F(JournalFiles, AFileLongerThanAnyJournalIsNamedAndKept) {
  fs::create_directories(folder);
  const std::string path = platform::JoinPath(folder, "receive-huge.journal");
  dir.Write("state/ostrel-com/receive-huge.journal",
            EncodeJournalHeader(1797400000, "another-boot") + EncodeJournalRecord(0xAA, std::string(32, 'h')));
  fs::resize_file(path, kMaxJournalBytes + 1);
  EXPECT_TRUE(FindUnfinishedJournals(folder).empty());
  const auto unreadable = FindUnreadableJournals(folder);
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_NE(unreadable[0].reason.find("大于 256 MiB"), std::string::npos) << unreadable[0].reason;
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(JournalFiles, AFolderThatCannotBeMadeFailsTheFirstRecordAndEveryOneAfter) {
  dir.Write("blocked", "a file where the folder should be");
  ReceiveJournal journal(dir.File("blocked/ostrel-com"));
  EXPECT_THROW(journal.Append(0xAA, std::string(32, 'a')), FileError);
  EXPECT_THROW(journal.Append(0xAA, std::string(32, 'a')), FileError);
  EXPECT_FALSE(journal.OnDisk());
}

// ---- the job's journal and the job commands ----------------------------------------

class JournalOfAJob : public JournalFiles {
 protected:
  Job job;
  ScriptedPrompts prompts;

  void SetUp() override {
    job.Journal = std::make_shared<ReceiveJournal>(folder);
    job.Journal->Append(0xAA, std::string(32, 'a'));
    job.Journal->MarkAcknowledged();
    job.JobLines = {"P1,,1.000,2.000,3.000"};
    LoadLinesIntoTable(job);
    job.Modified = true;
  }
};

TEST_F(JournalOfAJob, SaveAsDeletesIt) {
  prompts.saveChoices.push_back(SaveAsChoice{dir.File("OUT.BDT"), JobFileKind::CoordinateRecord});
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
  EXPECT_FALSE(job.Journal);
  EXPECT_TRUE(Names().empty());
}

TEST_F(JournalOfAJob, SaveToItsFileDeletesIt) {
  job.JobFileName = dir.File("OUT.BDT");
  job.Untitled = false;
  SaveJob(job, prompts);
  EXPECT_TRUE(Names().empty());
}

TEST_F(JournalOfAJob, NoToSavingDeletesItCancelKeepsIt) {
  prompts.saveAnswers = {SaveAnswer::Cancel, SaveAnswer::No};
  EXPECT_FALSE(ConfirmExit(job, prompts));
  EXPECT_EQ(Names().size(), 1u);
  EXPECT_TRUE(ConfirmExit(job, prompts));
  EXPECT_TRUE(Names().empty());
}

TEST_F(JournalOfAJob, ACancelledSaveAsOrAFailedWriteKeepsIt) {
  prompts.saveChoices.push_back(std::nullopt);
  EXPECT_FALSE(ChooseAndSaveJobAs(job, prompts));
  prompts.saveChoices.push_back(SaveAsChoice{dir.File("no/such/folder/OUT.BDT"), JobFileKind::CoordinateRecord});
  EXPECT_THROW(ChooseAndSaveJobAs(job, prompts), FileError);
  EXPECT_TRUE(job.Journal);
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(JournalOfAJob, OpeningAnotherFileLetsItGoForALaterRestore) {
  const std::string other = dir.Write("OTHER.BDT", "Q1,,1.000,2.000,3.000\r\n");
  job.Modified = false;  // as after a save question that went on
  OpenJobFile(job, prompts, other);
  EXPECT_FALSE(job.Journal);
  EXPECT_EQ(FindUnfinishedJournals(folder).size(), 1u);
}

}  // namespace
}  // namespace ostrel::test
