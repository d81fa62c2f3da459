// `ostrel receive` and `ostrel send`, run as the built program against the
// instrument simulator on a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <thread>

#include "base/point_record_line.h"
#include "base/line_file.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

// The tool running in the background, standard error going to a file.
class Tool {
 public:
  Tool(const std::vector<std::string>& args, const std::string& errFile) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 2);
      std::vector<char*> argv;
      std::string bin = OSTREL_CLI_BINARY;
      argv.push_back(bin.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(bin.c_str(), argv.data());
      ::_exit(127);
    }
  }
  int Pid() const { return pid_; }
  // The exit code; -1 when it had to be killed.
  int Wait() {
    for (int i = 0; i < 3000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    return -1;
  }

 private:
  int pid_ = -1;
};

std::string Coded(const std::string& name, const std::string& n) {
  return LineToPointRecord(BuildPointRecordLine(name, "", n, "2", "3"));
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

class CliTransfer : public ::testing::Test {
 protected:
  TempDir dir;
  InstrumentSim sim;
  std::string err = dir.File("stderr.txt");
  // Receive journals go to the test's own folder, never the user's.
  CliTransfer() { ::setenv("XDG_STATE_HOME", dir.Path().c_str(), 1); }

  int Receive(const std::vector<SimRecord>& records, const std::string& out) {
    Tool tool({"receive", "--port", sim.PortPath(), "--baud", "9600", out}, err);
    sim.PlayRecords(records, tool.Pid());
    const int rc = tool.Wait();
    sim.Wait(5000);
    return rc;
  }
  std::string Err() const { return TempDir::Read(err); }
};

TEST_F(CliTransfer, ReceivedPointsAreSavedAsAPointJob) {
  const std::string out = dir.File("OUT.BDT");
  EXPECT_EQ(Receive({{0xAA, Coded("P1", "100")}, {0x06, Padded("P2,K,1.5,2.5,3.5", 53, '\0')}}, out), 0)
      << Err();
  EXPECT_EQ(InstrumentSim::Hex(sim.FromProgram()), "BB 00 BB 00");
  EXPECT_EQ(TempDir::Read(out),
            BuildPointRecordLine("P1", "", "100.000", "2.000", "3.000") + "\r\n" +
                BuildPointRecordLine("P2", "K", "1.5", "2.5", "3.5") + "\r\n");
  // The count as it goes, and nothing about the end: it ended well.
  EXPECT_EQ(Err(), "已传输记录数: 1\n已传输记录数: 2\n");
}

struct MeasurementCase {
  const char* name;
  const char* output;
  bool raw;  // raw blocks expected in the file, else the listing text
};

class CliMeasurements : public CliTransfer, public ::testing::WithParamInterface<MeasurementCase> {};

TEST_P(CliMeasurements, SavedAsRawBlocksOrListing) {
  const std::string out = dir.File(GetParam().output);
  const std::string inst = Block(0x81, '\0');
  const std::string job = Block(0x82, ' ');
  ASSERT_EQ(Receive({{0xA8, inst}, {0xA8, job}}, out), 0) << Err();
  const std::string saved = TempDir::Read(out);
  if (GetParam().raw) {
    EXPECT_EQ(saved, inst + job);
  } else {
    EXPECT_NE(saved, inst + job);
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, CliMeasurements,
                         ::testing::Values(MeasurementCase{"UpperTsm", "RAW.TSM", true},
                                           MeasurementCase{"LowerTsm", "raw.tsm", true},
                                           MeasurementCase{"MixedCaseTsm", "raw.Tsm", false},
                                           MeasurementCase{"Text", "RAW.TXT", false}),
                         [](const ::testing::TestParamInfo<MeasurementCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(CliTransfer, ObservationsWithoutRawDataGoOutAsListingEvenForTsm) {
  const std::string out = dir.File("OBS.TSM");
  ASSERT_EQ(Receive({{0xA1, Padded("P7      K1      123.456 90.1234 45.3020 1.500", 47, ' ')}}, out), 0);
  EXPECT_EQ(TempDir::Read(out), std::string(60, '-') +
                                    "\r\nPt.:P7 Tgt.h:1.500m HAR:45.3020 ZA:90.1234 Sdist:123.456m Code:K1\r\n");
}

TEST_F(CliTransfer, NothingAcceptedWritesNoFile) {
  const std::string out = dir.File("NONE.BDT");
  EXPECT_EQ(Receive({}, out), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliTransfer, HangUpSavesWhatCameAndFails) {
  const std::string out = dir.File("CUT.BDT");
  EXPECT_EQ(Receive({{0xAA, Coded("P1", "1")}, {0xAA, Coded("P2", "2"), SimFault::HangUp}}, out), 1);
  EXPECT_EQ(Err(), "已传输记录数: 1\nostrel: 通讯错误!请重新连接！\n");
  EXPECT_EQ(TempDir::Read(out), BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
}

// A record whose journal cannot be written is refused and ends the
// receive; the tool says why and fails.
TEST_F(CliTransfer, JournalThatCannotBeWrittenEndsTheReceive) {
  dir.Write("state", "a file where the folder should be");
  ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  const std::string out = dir.File("J.BDT");
  EXPECT_EQ(Receive({{0xAA, Coded("P1", "1")}}, out), 1);
  EXPECT_EQ(InstrumentSim::Hex(sim.FromProgram()).substr(0, 5), "BB FF");
  const std::string said = Err();
  EXPECT_EQ(said.rfind("ostrel: ", 0), 0u) << said;
  EXPECT_NE(said.find(dir.File("state")), std::string::npos) << said;
  EXPECT_EQ(said.find("已取消"), std::string::npos) << said;
  EXPECT_EQ(said.find("已传输记录数"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliTransfer, InterruptActsAsCancelAndKeepsWhatCame) {
  const std::string out = dir.File("PART.BDT");
  sim.sendEnd = false;
  Tool tool({"receive", "--port", sim.PortPath(), out}, err);
  sim.PlayRecords({{0xAA, Coded("P1", "1")}}, tool.Pid());
  ASSERT_TRUE(sim.Wait(5000));
  ::kill(tool.Pid(), SIGINT);
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_EQ(Err(), "已传输记录数: 1\nostrel: 已取消\n");
  EXPECT_EQ(InstrumentSim::Hex(sim.FromProgram()), "BB 00");  // no 0xEE while waiting
  EXPECT_EQ(TempDir::Read(out), BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
}

TEST_F(CliTransfer, PortThatWillNotOpenFails) {
  Tool tool({"receive", "--port", dir.File("no-such-port"), dir.File("X.BDT")}, err);
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_NE(Err().find("ostrel: 无法打开串口！程序无法正常运行！\n串口 " + dir.File("no-such-port") +
                       "：系统中没有这个串口"),
            std::string::npos)
      << Err();
  EXPECT_FALSE(std::filesystem::exists(dir.File("X.BDT")));
}

// Another process has the port open (a receive waiting for the
// instrument): the second one is told the port is busy.
TEST_F(CliTransfer, PortHeldByAnotherProcessIsBusy) {
  Tool holder({"receive", "--port", sim.PortPath(), dir.File("A.BDT")}, dir.File("holder.txt"));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Tool second({"send", "--port", sim.PortPath(), dir.Write("IN.BDT", BuildPointRecordLine("P1", "", "1", "2", "3") + "\r\n")},
              err);
  EXPECT_EQ(second.Wait(), 1);
  ::kill(holder.Pid(), SIGINT);
  EXPECT_EQ(holder.Wait(), 1);
  EXPECT_NE(Err().find("串口 " + sim.PortPath() + "：串口正被其他程序使用"), std::string::npos) << Err();
}

// Names and codes that go out as '#' are listed; the send goes on.
TEST_F(CliTransfer, SendListsUnshownCharactersAndGoesOn) {
  const std::string name = "\xbf\xd8\xd6\xc6\xb5\xe3" "1";  // 控制点1
  const std::string in = dir.Write("CN.BDT", BuildPointRecordLine(name, "", "1", "2", "3") + "\r\n");
  sim.TakePoints({{0xBB}});
  Tool tool({"send", "--port", sim.PortPath(), in}, err);
  EXPECT_EQ(tool.Wait(), 0) << Err();
  ASSERT_TRUE(sim.Wait(5000));
  EXPECT_NE(Err().find("控制点1（点号发送为 ######1）"), std::string::npos) << Err();
  ASSERT_EQ(sim.ReceivedRecords().size(), 1u);
}

// Nobody can answer the desktop's question about coordinates the coded
// form cannot carry, so the send is refused with that question's text.
TEST_F(CliTransfer, SendRefusesCoordinatesTheCodedFormCannotCarry) {
  const std::string in = dir.Write("BIG.BDT", BuildPointRecordLine("P1", "", "1", "2", "3") + "\r\n" +
                                                  BuildPointRecordLine("BIG", "", "10000000", "2", "3") + "\r\n");
  Tool tool({"send", "--port", sim.PortPath(), in}, err);
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_EQ(Err().rfind("ostrel: 下列点的坐标超出全站仪编码记录的范围", 0), 0u) << Err();
  EXPECT_NE(Err().find("\nBIG\n"), std::string::npos) << Err();
  EXPECT_TRUE(sim.FromProgram().empty());
}

// ---- Waits, time-outs and Ctrl-C --------------------------------------------------

struct InterruptCase {
  const char* name;
  bool sending;
  SimFault fault;       // Silent: the instrument stops at that point
  bool instrumentPlays;  // false: it never answers at all
};

class CliInterrupt : public CliTransfer, public ::testing::WithParamInterface<InterruptCase> {};

// Ctrl-C ends the command at once wherever the transfer stands: waiting for
// the first record, for a payload after 0xBB (where it once waited out the
// read's 23-s time-out), polling for a request, or waiting for a checksum.
// The bound is generous; the command should end within half a second.
TEST_P(CliInterrupt, CtrlCEndsTheCommandAtOnce) {
  const InterruptCase& c = GetParam();
  sim.sendEnd = false;
  const std::string in = dir.Write("IN.BDT", BuildPointRecordLine("P1", "", "1", "2", "3") + "\r\n");
  Tool tool({c.sending ? "send" : "receive", "--port", sim.PortPath(), c.sending ? in : dir.File("OUT.BDT")}, err);
  if (c.instrumentPlays) {
    if (c.sending) {
      sim.TakePoints({{0xBB, c.fault}});
    } else {
      sim.PlayRecords(c.fault == SimFault::None ? std::vector<SimRecord>{} : std::vector<SimRecord>{{0xAA, Coded("P1", "1"), c.fault}},
                      tool.Pid());
    }
    ASSERT_TRUE(sim.Wait(10000));
    ASSERT_TRUE(sim.Completed()) << sim.Failure();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(c.instrumentPlays ? 300 : 1500));
  const auto pressed = std::chrono::steady_clock::now();
  ::kill(tool.Pid(), SIGINT);
  EXPECT_EQ(tool.Wait(), 1) << Err();
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
  EXPECT_NE(Err().find("已取消"), std::string::npos) << Err();
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CliInterrupt,
    ::testing::Values(InterruptCase{"WaitingForTheFirstRecord", false, SimFault::None, true},
                      InterruptCase{"WaitingForAPayload", false, SimFault::Silent, true},
                      InterruptCase{"PollingForARequest", true, SimFault::None, false},
                      InterruptCase{"WaitingForAChecksum", true, SimFault::Silent, true}),
    [](const ::testing::TestParamInfo<InterruptCase>& p) { return std::string(p.param.name); });

// A quiet instrument is told about after 5 s; --idle-timeout ends the
// receive as Ctrl-C does: exit 1, what came saved.
TEST_F(CliTransfer, AQuietInstrumentIsToldOfAndTheIdleTimeOutEndsTheReceive) {
  const std::string out = dir.File("IDLE.BDT");
  sim.sendEnd = false;
  Tool tool({"receive", "--port", sim.PortPath(), "--idle-timeout", "6", out}, err);
  sim.PlayRecords({{0xAA, Coded("P1", "1")}}, tool.Pid());
  EXPECT_EQ(tool.Wait(), 1) << Err();
  // The seconds said are those the silence lasted when it was told (a
  // machine under load may tell them a little late).
  EXPECT_NE(Err().find("ostrel: 正在等待全站仪发送下一条记录，已 "), std::string::npos) << Err();
  EXPECT_NE(Err().find(" 秒没有收到数据。按 Ctrl-C 可取消。\n"), std::string::npos) << Err();
  EXPECT_NE(Err().find("ostrel: 全站仪已 "), std::string::npos) << Err();
  EXPECT_NE(Err().find(" 秒没有发送数据，传输停止（--idle-timeout 6）。\n"), std::string::npos) << Err();
  EXPECT_EQ(TempDir::Read(out), BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
}

// With no port stored and none named, the port taken is named, and why.
TEST_F(CliTransfer, ThePortChosenWhenNoneIsStoredIsNamed) {
  ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  Tool tool({"receive", "--idle-timeout", "1", dir.File("X.BDT")}, err);
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_EQ(Err().rfind("ostrel: 没有保存的串口设置，", 0), 0u) << Err();
  EXPECT_NE(Err().find("可用 --port 指定串口。"), std::string::npos) << Err();
}

// A reader of standard error that goes away (`2>&1 | head -1`) must not end
// the receive: the count lines after it are lost, the points are saved.
TEST_F(CliTransfer, AClosedStandardErrorDoesNotEndTheReceive) {
  const std::string out = dir.File("PIPE.BDT");
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::string bin = OSTREL_CLI_BINARY;
    std::vector<std::string> args{"receive", "--port", sim.PortPath(), out};
    std::vector<char*> argv{bin.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  sim.replyDelayMs = 100;
  std::vector<SimRecord> records;
  for (int i = 1; i <= 4; ++i) records.push_back({0xAA, Coded("P" + std::to_string(i), "1")});
  sim.PlayRecords(records, pid);
  // As `head -1`: the first line, then the reader is gone.
  std::string first;
  char c = 0;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') first += c;
  ::close(pipeFds[0]);
  EXPECT_EQ(first, "已传输记录数: 1");
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(sim.Wait(5000));
  EXPECT_EQ(SplitLines(TempDir::Read(out)).size(), 4u);
}

// More points than a job holds: every acknowledged point ends in a file,
// the first 15999 in OUTPUT and the rest in OUTPUT_2, and the journal goes
// only then. The instrument answers at once, so no payload may be thrown
// away by a clear behind 0xBB either: not one record is offered twice.
TEST_F(CliTransfer, AReceivePastThePointLimitSavesEveryPoint) {
  // The journal's flush per record would make this slow on a disk.
  std::string state = "/dev/shm/ostrel-test-XXXXXX";
  if (::mkdtemp(state.data()) == nullptr) state = dir.File("state");
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  sim.replyDelayMs = 0;
  constexpr int kReceived = 16010;
  std::vector<SimRecord> records;
  for (int i = 1; i <= kReceived; ++i) records.push_back({0xAA, Coded("P" + std::to_string(i), std::to_string(i))});
  const std::string out = dir.File("out.BDT");
  Tool tool({"receive", "--port", sim.PortPath(), "--baud", "115200", out}, err);
  sim.PlayRecords(records, tool.Pid());
  const int rc = tool.Wait();
  sim.Wait(5000);
  std::filesystem::remove_all(state);
  ASSERT_EQ(rc, 0) << Err().substr(Err().size() > 2000 ? Err().size() - 2000 : 0);
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(sim.AcknowledgedRecords().size(), static_cast<std::size_t>(kReceived));
  EXPECT_EQ(sim.Retries(), 0);
  const std::vector<std::string> first = SplitLines(TempDir::Read(out));
  const std::vector<std::string> second = SplitLines(TempDir::Read(dir.File("out_2.BDT")));
  ASSERT_EQ(first.size(), 15999u);
  ASSERT_EQ(second.size(), 11u);
  EXPECT_EQ(RecordLineName(second.front()), "P16000");
  EXPECT_EQ(RecordLineName(second.back()), "P16010");
  EXPECT_NE(Err().find("ostrel: 第 15999 个点之后的 11 个点已存入 " + dir.File("out_2.BDT") + "。"),
            std::string::npos);
}

TEST(CliPorts, ListsPathTabDescriptionAndExitsZero) {
  TempDir dir;
  const std::string out = dir.File("out.txt");
  const std::string command = std::string(OSTREL_CLI_BINARY) + " ports > " + out + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // Whatever ports this machine has: each line a device path, a tab, a description.
  for (const std::string& line : SplitLines(TempDir::Read(out))) {
    if (line.empty()) continue;
    EXPECT_EQ(line.rfind("/dev/", 0), 0u) << line;
    EXPECT_NE(line.find('\t'), std::string::npos) << line;
  }
}

TEST_F(CliTransfer, SendsAPointJob) {
  const std::string in = dir.Write("IN.BDT", BuildPointRecordLine("p1", "k", "100", "200.5", "0.000") + "\r\n" +
                                                 BuildPointRecordLine("P2", "", "1", "2", "3") + "\r\n");
  sim.TakePoints({{0xBB}, {0xB7}});
  Tool tool({"send", "--port", sim.PortPath(), "--baud", "19200", in}, err);
  EXPECT_EQ(tool.Wait(), 0) << Err();
  ASSERT_TRUE(sim.Wait(5000));
  EXPECT_EQ(Err(), "已传输记录数: 1\n已传输记录数: 2\n");
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  const auto records = sim.ReceivedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(InstrumentSim::Hex(records[0]),
            "1A 01 FF FF FF FF FF FF 15 FF FF FF FF FF FF FF 00 00 10 00 00 00 00 20 05 00 00 00 00 00 00 00");
  EXPECT_EQ(records[1], Padded("P2", 8, ' ') + std::string(8, ' ') + Padded("1", 11, ' ') +
                            Padded("2", 11, ' ') + Padded("3", 11, ' '));
  // Every byte reached the instrument before the port closed.
  EXPECT_EQ(sim.FromProgram().back(), '\xEE');
}

TEST_F(CliTransfer, SendWithoutPointsOpensNoPort) {
  const std::string in = dir.Write("EMPTY.BDT", "\r\n");
  Tool tool({"send", "--port", sim.PortPath(), in}, err);
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_NE(Err().find("没有可发送的点"), std::string::npos);
  EXPECT_TRUE(sim.FromProgram().empty());
}

TEST_F(CliTransfer, SendFailsWhenTheInstrumentHangsUp) {
  const std::string in = dir.Write("IN.BDT", BuildPointRecordLine("P1", "", "1", "2", "3") + "\r\n");
  sim.TakePoints({{0xBB, SimFault::HangUp}});
  Tool tool({"send", "--port", sim.PortPath(), in}, err);
  EXPECT_EQ(tool.Wait(), 1);
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

class CliTransferUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliTransferUsage, ExitsTwo) {
  TempDir dir;
  Tool tool(GetParam().args, dir.File("err"));
  EXPECT_EQ(tool.Wait(), 2);
  EXPECT_NE(TempDir::Read(dir.File("err")).find("usage"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Args, CliTransferUsage,
    ::testing::Values(UsageCase{"NoFile", {"receive"}}, UsageCase{"TwoFiles", {"send", "a", "b"}},
                      UsageCase{"PortWithoutName", {"receive", "x", "--port"}},
                      UsageCase{"BaudZero", {"send", "--baud", "0", "x"}},
                      UsageCase{"BaudNotANumber", {"receive", "--baud", "96OO", "x"}},
                      UsageCase{"UnknownFlag", {"send", "--parity", "even", "x"}},
                      UsageCase{"IdleTimeoutZero", {"receive", "--idle-timeout", "0", "x"}},
                      UsageCase{"IdleTimeoutNotANumber", {"send", "--idle-timeout", "5s", "x"}},
                      UsageCase{"FailPastLimitOnReceive", {"receive", "--fail-past-limit", "x"}},
                      UsageCase{"PortsWithArgument", {"ports", "x"}}),
    [](const ::testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ostrel::test
