// `ostrel receive` killed with SIGKILL at random moments over a
// pseudo-terminal, for every record kind, then `ostrel recover`: each time
// the journal holds exactly the records the instrument got 0x00 for (none
// lost, none extra, none twice), no partial OUTPUT is left, and recover
// saves them as receive would have. OSTREL_KILL_RUNS sets the number of
// runs (default 12, spread over the kinds).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <thread>

#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// Runs the tool with standard error to a file; returns its pid.
int Start(const std::vector<std::string>& args, const std::string& errFile) {
  const int pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    std::string bin = OSTREL_CLI_BINARY;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{bin.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// The exit code; -1 for a process ended by a signal or killed after 30 s.
int WaitFor(int pid) {
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

int RunTool(const std::vector<std::string>& args, const std::string& errFile) {
  return WaitFor(Start(args, errFile));
}

// Payloads unique per record (the index is in them), for each kind family.
std::vector<SimRecord> RecordsOfKind(int family, int count, std::mt19937& random) {
  std::vector<SimRecord> records;
  for (int i = 0; i < count; ++i) {
    const std::string name = "P" + std::to_string(i);
    const std::string n = std::to_string(1000 + i) + "." + std::to_string(random() % 1000);
    std::string payload;
    std::uint8_t type = 0;
    switch (family) {
      case 0:  // points, both forms
        if (i % 2 == 0) {
          type = 0xAA;
          payload = LineToPointRecord(BuildPointRecordLine(name, "K", n, "2.5", "-3"));
        } else {
          type = 0x06;
          payload = name + ",K," + n + ",2.5,-3";
          payload.resize(53, '\0');
        }
        break;
      case 1: {  // observations of every kind
        static const std::pair<std::uint8_t, std::size_t> kinds[] = {
            {0xAF, 51}, {0xA0, 56}, {0xA1, 47}, {0xA2, 39}, {0xA3, 56}};
        const auto& [kind, length] = kinds[static_cast<std::size_t>(i) % 5];
        type = kind;
        payload = name;
        payload.resize(8, ' ');
        payload += "K1      " + n + " 2000.000 30.000 1.5";
        payload.resize(length, ' ');
        break;
      }
      default: {  // raw blocks, the INST block first
        type = 0xA8;
        payload.assign(42, static_cast<char>('a' + i % 26));
        payload[0] = static_cast<char>(i == 0 ? 0x81 : 0x01);
        payload[1] = static_cast<char>(i);
        break;
      }
    }
    records.push_back({type, payload});
  }
  return records;
}

// What `ostrel receive` would have saved for exactly these records.
std::string SavedAsReceiveWould(const std::vector<SimRecord>& records, const std::string& output) {
  Job job;
  ScriptedPrompts prompts;
  std::vector<JournalRecord> journalRecords;
  for (const SimRecord& r : records) journalRecords.push_back({r.type, r.payload, true});
  ConfirmAndReceive(job, prompts, [&](Job& j) {
    JobTransferRecords sink(j);
    TransferResult result;
    result.recordCount = ReplayReceivedRecords(journalRecords, sink, j);
    return result;
  });
  if (job.PointMode) {
    BuildLinesFromTable(job);
    return JoinLinesCrLf(job.JobLines);
  }
  const std::string ext = FileExtension(output);
  if ((ext == ".TSM" || ext == ".tsm") && job.HasRawData) return job.RawStream;
  return JoinLinesCrLf(job.JobLines);
}

int RunsFromEnvironment() {
  const char* text = std::getenv("OSTREL_KILL_RUNS");
  const int runs = text != nullptr ? std::atoi(text) : 0;
  return runs > 0 ? runs : 12;
}

TEST(ReceiveKill, RecoveredRecordsAreExactlyTheAcknowledgedOnes) {
  const int runs = RunsFromEnvironment();
  std::random_device seedSource;
  const unsigned seed = seedSource();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int recovered = 0;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const int family = run % 3;
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.Path().c_str(), 1);
    const std::string folder = dir.Path() + "/ostrel-com";
    const std::string output = dir.File(family == 2 ? "OUT.TSM" : family == 0 ? "OUT.BDT" : "OUT.TXT");
    const std::vector<SimRecord> records = RecordsOfKind(family, 24, random);

    InstrumentSim sim;
    sim.replyDelayMs = 2;
    const int pid = Start({"receive", "--port", sim.PortPath(), "--baud", "9600", output}, dir.File("err"));
    sim.PlayRecords(records, pid);
    // After a random number of acknowledged records, at a random point of
    // the next record's exchange (which takes a few milliseconds).
    const std::size_t after = random() % records.size();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((sim.Log().empty() || sim.AcknowledgedRecords().size() < after) && !sim.Wait(0) &&
           std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    sim.Wait(10000);
    if (WIFEXITED(status)) continue;  // it ended before the kill: nothing to check here
    SCOPED_TRACE("instrument: " + (sim.Completed() ? std::string("completed") : sim.Failure()));

    if (fs::exists(output)) {
      // Killed while it was leaving after writing OUTPUT: only a receive
      // that the instrument saw through to its end may leave it.
      EXPECT_TRUE(sim.Completed()) << "a killed receive left OUTPUT";
      continue;
    }
    std::vector<SimRecord> acknowledged;
    {
      const std::vector<std::string> payloads = sim.AcknowledgedRecords();
      ASSERT_LE(payloads.size(), records.size());
      for (std::size_t i = 0; i < payloads.size(); ++i) {
        ASSERT_EQ(payloads[i], records[i].payload);
        acknowledged.push_back(records[i]);
      }
    }

    // The journal itself, read as a restore reads it.
    const auto found = FindUnfinishedJournals(folder);
    std::vector<JournalRecord> kept;
    if (!found.empty()) {
      ASSERT_EQ(found.size(), 1u);
      const auto journal = ReceiveJournal::OpenUnfinished(found[0].path);
      ASSERT_TRUE(journal);
      kept = RecordsToRestore(journal->Contents(), CurrentBootId());
    }
    // Exact both ways. The one moment that could still give one record too
    // many is a kill between the journal's mark (a store into its mapped
    // pages) and the acknowledgement's write to the port, which follow each
    // other with no system call between: a few microseconds against the
    // milliseconds over which the kill is spread.
    ASSERT_EQ(kept.size(), acknowledged.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].kind, acknowledged[i].type) << i;
      EXPECT_EQ(kept[i].bytes, acknowledged[i].payload) << i;
    }

    const std::string restored = dir.File(fs::path(output).filename().string().insert(0, "R_"));
    const int rc = RunTool({"recover", restored}, dir.File("recover_err"));
    if (acknowledged.empty()) {
      EXPECT_EQ(rc, 1) << TempDir::Read(dir.File("recover_err"));
      EXPECT_FALSE(fs::exists(restored));
      continue;
    }
    ++recovered;
    ASSERT_EQ(rc, 0) << TempDir::Read(dir.File("recover_err"));
    EXPECT_EQ(TempDir::Read(restored), SavedAsReceiveWould(acknowledged, restored));
    EXPECT_TRUE(FindUnfinishedJournals(folder).empty());
    EXPECT_TRUE(fs::is_empty(folder));
  }
  ::unsetenv("XDG_STATE_HOME");
  // The kills are meant to land in the middle of receives.
  EXPECT_GT(recovered, 0);
}

// ---- ostrel recover ------------------------------------------------------------------

class Recover : public ::testing::Test {
 protected:
  TempDir dir;
  std::string folder = dir.Path() + "/ostrel-com";
  std::string err = dir.File("err");
  Recover() { ::setenv("XDG_STATE_HOME", dir.Path().c_str(), 1); }
  ~Recover() override { ::unsetenv("XDG_STATE_HOME"); }

  void LeaveJournal(const std::vector<std::pair<std::uint8_t, std::string>>& records) {
    ReceiveJournal journal(folder);
    for (const auto& [kind, bytes] : records) {
      journal.Append(kind, bytes);
      journal.MarkAcknowledged();
    }
  }
};

TEST_F(Recover, NothingToRecoverFailsWithoutOutput) {
  const std::string out = dir.File("OUT.BDT");
  EXPECT_EQ(RunTool({"recover", out}, err), 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(TempDir::Read(err).find("没有未完成的接收"), std::string::npos) << TempDir::Read(err);
}

TEST_F(Recover, TheMostRecentReceiveIsSavedAndItsJournalDeleted) {
  const std::string point = LineToPointRecord(BuildPointRecordLine("P1", "K", "1", "2", "3"));
  std::string block(42, '\0');
  block[0] = static_cast<char>(0x81);
  LeaveJournal({{0xAA, point}});
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a later second
  LeaveJournal({{0xA8, block}});

  const std::string tsm = dir.File("OUT.TSM");
  ASSERT_EQ(RunTool({"recover", tsm}, err), 0) << TempDir::Read(err);
  EXPECT_EQ(TempDir::Read(tsm), block);
  EXPECT_NE(TempDir::Read(err).find("已恢复记录数: 1"), std::string::npos) << TempDir::Read(err);

  const std::string bdt = dir.File("OUT.BDT");
  ASSERT_EQ(RunTool({"recover", bdt}, err), 0) << TempDir::Read(err);
  EXPECT_EQ(TempDir::Read(bdt), BuildPointRecordLine("P1", "K", "1.000", "2.000", "3.000") + "\r\n");
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(RunTool({"recover", dir.File("again.BDT")}, err), 1);
}

TEST_F(Recover, AJournalInUseByARunningReceiveIsLeftAlone) {
  ReceiveJournal inUse(folder);
  inUse.Append(0xAA, LineToPointRecord(BuildPointRecordLine("P1", "K", "1", "2", "3")));
  inUse.MarkAcknowledged();
  const std::string out = dir.File("OUT.BDT");
  EXPECT_EQ(RunTool({"recover", out}, err), 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::exists(inUse.Path()));
}

// A journal left on the disk as bytes (header, then each record with its
// acknowledgement), as another boot wrote it.
std::string JournalBytes(int records, std::uint8_t version = kJournalVersion) {
  std::string bytes = EncodeJournalHeader(1797400000, "another-boot", version);
  for (int i = 1; i <= records; ++i) {
    bytes += EncodeJournalRecord(0xAA, LineToPointRecord(BuildPointRecordLine("P" + std::to_string(i), "", "1", "2", "3")));
    bytes += EncodeJournalAcknowledged();
  }
  return bytes;
}

// One byte changed on the disk, in the first record or in the 24th of 30:
// every other record comes back, the damage is named with its place, and
// the journal goes once the records are saved.
TEST_F(Recover, ADamagedJournalGivesBackEveryIntactRecord) {
  for (const int damaged : {1, 24}) {
    SCOPED_TRACE(damaged);
    std::string bytes = JournalBytes(30);
    const std::size_t entry = EncodeJournalRecord(0xAA, std::string(32, 'x')).size() + EncodeJournalAcknowledged().size();
    const std::size_t at = EncodeJournalHeader(1797400000, "another-boot").size() + (damaged - 1) * entry + 12;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    fs::create_directories(folder);
    const std::string journal = folder + "/receive-damaged.journal";
    dir.Write(fs::relative(journal, dir.Path()).string(), bytes);

    const std::string out = dir.File("OUT.BDT");
    ASSERT_EQ(RunTool({"recover", out}, err), 0) << TempDir::Read(err);
    const std::string said = TempDir::Read(err);
    EXPECT_NE(said.find("已恢复记录数: 29"), std::string::npos) << said;
    EXPECT_NE(said.find(journal + " 有 1 处损坏"), std::string::npos) << said;
    EXPECT_NE(said.find("第 " + std::to_string(damaged - 1) + " 条记录之后"), std::string::npos) << said;
    EXPECT_NE(said.find("跳过了约 1 条记录"), std::string::npos) << said;
    const std::vector<std::string> lines = SplitLines(TempDir::Read(out));
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(RecordLineName(lines.back()), "P30");
    // Saved, but damaged: kept aside under another name, never offered again.
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::exists(journal + ".damaged"));
    EXPECT_NE(said.find("已保留为 " + journal + ".damaged"), std::string::npos) << said;
    fs::remove(journal + ".damaged");
  }
}

// The last (here the only) record damaged: in its payload it is lost, and
// recover says where, keeping the journal; in its head it comes back. A
// record never acknowledged is named as not given back.
TEST_F(Recover, TheLastRecordIsGivenBackOrToldAndItsJournalKept) {
  struct Case {
    const char* what;
    int records;
    std::size_t damagedAt;  // in the last record's entry; 0: none
    bool lastMarked;
    int exitCode;
    std::vector<std::string> told;
    std::size_t saved;
  };
  const std::size_t header = EncodeJournalHeader(1797400000, CurrentBootId()).size();
  const std::size_t entry = EncodeJournalRecord(0xAA, std::string(32, 'x')).size() + EncodeJournalAcknowledged().size();
  for (const Case& c : {
           Case{"payload of the only record", 1, 12, true, 1,
                {"无法恢复：损坏，没有完好的记录可以恢复（第 " + std::to_string(header) + " 字节起"}, 0},
           Case{"length of the only record", 1, 2, true, 0, {"有 1 处损坏", "1 条记录内容完好，已恢复", "已保留为"}, 1},
           Case{"payload of the last of three", 3, 12, true, 0,
                {"第 2 条记录之后（第 " + std::to_string(header + 2 * entry) + " 字节起", "跳过了约 1 条记录"}, 2},
           Case{"no mark on the last", 2, 0, false, 0, {"1 条完好的记录没有恢复", "在程序向全站仪确认之前中断"}, 1},
       }) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Written in this boot: only acknowledged records count.
    std::string bytes = EncodeJournalHeader(1797400000, CurrentBootId());
    for (int i = 1; i <= c.records; ++i) {
      const std::size_t start = bytes.size();
      bytes += EncodeJournalRecord(0xAA, LineToPointRecord(BuildPointRecordLine("P" + std::to_string(i), "", "1", "2", "3")));
      if (i == c.records && c.damagedAt != 0) bytes[start + c.damagedAt] ^= 0x10;
      if (i < c.records || c.lastMarked) bytes += EncodeJournalAcknowledged();
    }
    const std::string journal = folder + "/receive-last.journal";
    dir.Write(fs::relative(journal, dir.Path()).string(), bytes + std::string(300, '\0'));
    const std::string out = dir.File("OUT.BDT");
    fs::remove(out);
    EXPECT_EQ(RunTool({"recover", out}, err), c.exitCode) << TempDir::Read(err);
    const std::string said = TempDir::Read(err);
    for (const std::string& words : c.told) EXPECT_NE(said.find(words), std::string::npos) << said;
    EXPECT_EQ(fs::exists(out) ? SplitLines(TempDir::Read(out)).size() : 0u, c.saved);
    EXPECT_TRUE(fs::exists(journal) || fs::exists(journal + ".damaged") || c.damagedAt == 0) << said;
  }
}

// A journal this program cannot read is named with the reason and kept.
TEST_F(Recover, AJournalItCannotReadIsNamedAndKept) {
  fs::create_directories(folder);
  const std::string newer = folder + "/receive-newer.journal";
  std::string bytes = JournalBytes(2);
  bytes[kJournalMagic.size()] = static_cast<char>(kJournalVersion + 1);
  dir.Write(fs::relative(newer, dir.Path()).string(), bytes);
  const std::string out = dir.File("OUT.BDT");
  EXPECT_EQ(RunTool({"recover", out}, err), 1);
  const std::string said = TempDir::Read(err);
  EXPECT_NE(said.find("ostrel: 接收记录文件 " + newer + " 无法恢复：由更新版本的程序写入"), std::string::npos) << said;
  EXPECT_EQ(said.find("没有未完成的接收"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(newer));
  EXPECT_FALSE(fs::exists(out));
}

// A receive past the point limit recovered: saved as receive saves it.
TEST_F(Recover, PointsPastTheLimitGoToANumberedFile) {
  fs::create_directories(folder);
  dir.Write("ostrel-com/receive-big.journal", JournalBytes(16010));
  const std::string out = dir.File("OUT.BDT");
  ASSERT_EQ(RunTool({"recover", out}, err), 0) << TempDir::Read(err);
  EXPECT_EQ(SplitLines(TempDir::Read(out)).size(), 15999u);
  const std::vector<std::string> rest = SplitLines(TempDir::Read(dir.File("OUT_2.BDT")));
  ASSERT_EQ(rest.size(), 11u);
  EXPECT_EQ(RecordLineName(rest.back()), "P16010");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Recover, WrongArgumentsExitTwo) {
  EXPECT_EQ(RunTool({"recover"}, err), 2);
  EXPECT_EQ(RunTool({"recover", "a", "b"}, err), 2);
  EXPECT_NE(TempDir::Read(err).find("ostrel recover OUTPUT"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::test
