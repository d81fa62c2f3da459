// ostrel.exe's receive and send under Wine against the instrument simulator.
// The simulator works a pseudo-terminal on the Linux side, and the test's
// Wine prefix maps a COM port to it (a dosdevices link), so that the Win32
// serial adapter is driven through CreateFileW, SetCommState,
// SetCommTimeouts, ReadFile, WriteFile, PurgeComm and ClearCommError.
//
// Run by the Windows build's tests (tests/wine/CMakeLists.txt) with
// OSTREL_WINE_PREFIX (the prefix wine_prefix.sh made) and
// OSTREL_WINDOWS_TOOL (ostrel.exe).
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/line_file.h"
#include "base/point_record_line.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "wine_place.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kPortName = "COM7";

std::string Coded(const std::string& name, const std::string& n) {
  return LineToPointRecord(BuildPointRecordLine(name, "", n, "2", "3"));
}

std::string Padded(std::string text, std::size_t length, char fill) {
  text.resize(length, fill);
  return text;
}

class WineTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("OSTREL_WINE_PREFIX").empty() || Env("OSTREL_WINDOWS_TOOL").empty()) {
      GTEST_FAIL() << "OSTREL_WINE_PREFIX and OSTREL_WINDOWS_TOOL must name the Wine prefix and ostrel.exe";
    }
  }
  InstrumentSim sim;
  WinePlace place{sim.PortPath(), Env("OSTREL_WINDOWS_TOOL")};
};

TEST_F(WineTransfer, ReceivedPointsAreSavedAsAPointJob) {
  // Wine starts more slowly than a Linux program.
  sim.answerTimeoutMs = 10000;
  WineTool tool(place, "ostrel.exe", {"receive", "--port", kPortName, "--baud", "9600", "OUT.BDT"});
  sim.PlayRecords({{0xAA, Coded("P1", "100")}, {0x06, Padded("P2,K,1.5,2.5,3.5", 53, '\0')}}, tool.Pid());
  EXPECT_EQ(tool.Wait(), 0) << tool.Err();
  ASSERT_TRUE(sim.Wait(10000));
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(InstrumentSim::Hex(sim.FromProgram()), "BB 00 BB 00");
  EXPECT_EQ(ReadFileBytes(place.File("OUT.BDT")),
            BuildPointRecordLine("P1", "", "100.000", "2.000", "3.000") + "\r\n" +
                BuildPointRecordLine("P2", "K", "1.5", "2.5", "3.5") + "\r\n");
  EXPECT_NE(tool.Err().find("已传输记录数: 2"), std::string::npos) << tool.Err();
}

TEST_F(WineTransfer, RecordsWithFaultsAreOfferedAgainAndKeptOnce) {
  sim.answerTimeoutMs = 10000;
  WineTool tool(place, "ostrel.exe", {"receive", "--port", "\\\\.\\" + kPortName, "RAW.TSM"});
  std::string inst(42, '\0');
  inst[0] = static_cast<char>(0x81);
  std::string job(42, ' ');
  job[0] = static_cast<char>(0x82);
  sim.PlayRecords({{0xA8, inst, SimFault::WrongChecksum}, {0xA8, job, SimFault::SplitArrival, 100}}, tool.Pid());
  EXPECT_EQ(tool.Wait(), 0) << tool.Err();
  ASSERT_TRUE(sim.Wait(10000));
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(sim.Retries(), 1);
  EXPECT_EQ(ReadFileBytes(place.File("RAW.TSM")), inst + job);
}

TEST_F(WineTransfer, CtrlCActsAsCancelAndKeepsWhatCame) {
  sim.sendEnd = false;
  sim.answerTimeoutMs = 10000;
  WineTool tool(place, "ostrel.exe", {"receive", "--port", kPortName, "PART.BDT"});
  sim.PlayRecords({{0xAA, Coded("P1", "1")}}, tool.Pid());
  ASSERT_TRUE(sim.Wait(15000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Wine turns SIGINT into the console's CTRL_C_EVENT.
  ::kill(tool.Pid(), SIGINT);
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_NE(tool.Err().find("已取消"), std::string::npos) << tool.Err();
  EXPECT_EQ(InstrumentSim::Hex(sim.FromProgram()), "BB 00");
  EXPECT_EQ(ReadFileBytes(place.File("PART.BDT")), BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
}

// A silent instrument is told of, and --idle-timeout ends the receive as
// Ctrl-C does, while the port's reads wait in short steps.
TEST_F(WineTransfer, TheIdleTimeOutEndsAQuietReceive) {
  sim.sendEnd = false;
  sim.answerTimeoutMs = 10000;
  WineTool tool(place, "ostrel.exe", {"receive", "--port", kPortName, "--idle-timeout", "6", "IDLE.BDT"});
  sim.PlayRecords({{0xAA, Coded("P1", "1")}}, tool.Pid());
  EXPECT_EQ(tool.Wait(), 1) << tool.Err();
  EXPECT_NE(tool.Err().find(" 秒没有收到数据。按 Ctrl-C 可取消。\n"), std::string::npos) << tool.Err();
  EXPECT_NE(tool.Err().find(" 秒没有发送数据，传输停止（--idle-timeout 6）。\n"), std::string::npos) << tool.Err();
  EXPECT_EQ(ReadFileBytes(place.File("IDLE.BDT")), BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
}

TEST_F(WineTransfer, SendsAPointJob) {
  place.Write("IN.BDT", BuildPointRecordLine("p1", "k", "100", "200.5", "0.000") + "\r\n" +
                            BuildPointRecordLine("P2", "", "1", "2", "3") + "\r\n");
  sim.answerTimeoutMs = 10000;
  sim.TakePoints({{0xBB}, {0xB7}});
  WineTool tool(place, "ostrel.exe", {"send", "--port", kPortName, "--baud", "19200", "IN.BDT"});
  EXPECT_EQ(tool.Wait(), 0) << tool.Err();
  ASSERT_TRUE(sim.Wait(10000));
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

TEST_F(WineTransfer, AMissingPortIsToldAsNotPresent) {
  WineTool tool(place, "ostrel.exe", {"receive", "--port", "COM42", "X.BDT"});
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_NE(tool.Err().find("ostrel: 无法打开串口！程序无法正常运行！\n串口 COM42：系统中没有这个串口"),
            std::string::npos)
      << tool.Err();
  EXPECT_FALSE(fs::exists(place.File("X.BDT")));
}

TEST_F(WineTransfer, HangUpSavesWhatCameAndFails) {
  sim.answerTimeoutMs = 10000;
  WineTool tool(place, "ostrel.exe", {"receive", "--port", kPortName, "CUT.BDT"});
  sim.PlayRecords({{0xAA, Coded("P1", "1")}, {0xAA, Coded("P2", "2"), SimFault::HangUp}}, tool.Pid());
  EXPECT_EQ(tool.Wait(), 1) << tool.Err();
  EXPECT_NE(tool.Err().find("通讯错误!请重新连接！"), std::string::npos) << tool.Err();
  EXPECT_EQ(ReadFileBytes(place.File("CUT.BDT")), BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
}

TEST_F(WineTransfer, PortsListsAndExitsZero) {
  WineTool tool(place, "ostrel.exe", {"ports"});
  EXPECT_EQ(tool.Wait(), 0) << tool.Err();
  // Whatever ports the prefix has: each line a port's name, a tab, its
  // description.
  for (const std::string& line : SplitLines(tool.Err())) {
    if (line.empty()) continue;
    EXPECT_EQ(line.rfind("COM", 0), 0u) << line;
    EXPECT_NE(line.find('\t'), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ostrel::test
