// The Windows desktop program's Receive and Send under Wine against the
// instrument simulator, through the real transfer dialog and the Win32
// serial adapter: this side plays the instrument; the window's side is the
// Windows test program tests/app/wine_window_transfer.cpp, started once per
// transfer with the name of its test function. Run by the Windows build's
// tests with OSTREL_WINE_PREFIX and OSTREL_WINDOWS_WINDOW_TEST (that
// program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "link/wire_records.h"
#include "support/instrument_sim.h"
#include "wine_place.h"

namespace ostrel::test {
namespace {

class WineWindowTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("OSTREL_WINE_PREFIX").empty() || Env("OSTREL_WINDOWS_WINDOW_TEST").empty()) {
      GTEST_FAIL() << "OSTREL_WINE_PREFIX and OSTREL_WINDOWS_WINDOW_TEST must name the Wine prefix and the "
                      "window's transfer test program";
    }
    // The port the window's settings dialog offers and stores.
    place.Write("Commpara", "[ComPort1]\r\nPort=COM7\r\nBaudRate=9600\r\n");
    // Wine starts a Qt program more slowly than a Linux one.
    sim.answerTimeoutMs = 20000;
  }
  // The window's test program, one test function of it, on the offscreen
  // platform with the prefix's fonts.
  WineTool Window(const std::string& function) {
    return WineTool(place, std::filesystem::path(program).filename().string(), {function, "-platform", "offscreen"},
                    {"WINEQT_FORCE_STDERR_LOGGING=1", "WINEQT_QPA_FONTDIR=C:\\windows\\Fonts"});
  }
  std::string program = Env("OSTREL_WINDOWS_WINDOW_TEST");
  InstrumentSim sim;
  WinePlace place{sim.PortPath(), program};
};

TEST_F(WineWindowTransfer, ReceivesPointsIntoTheTable) {
  WineTool window = Window("receivePoints");
  sim.PlayRecords({{0xAA, LineToPointRecord(BuildPointRecordLine("P1", "K1", "100", "200.5", "-1.5"))},
                   {0xAA, LineToPointRecord(BuildPointRecordLine("P2", "K1", "101", "201", "2"))}},
                  window.Pid());
  EXPECT_EQ(window.Wait(), 0) << window.Err();
  ASSERT_TRUE(sim.Wait(20000));
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  EXPECT_EQ(InstrumentSim::Hex(sim.FromProgram()), "BB 00 BB 00");
}

TEST_F(WineWindowTransfer, SendsTheTablesPoints) {
  sim.TakePoints({{0xBB}, {0xB7}});
  WineTool window = Window("sendPoints");
  EXPECT_EQ(window.Wait(), 0) << window.Err();
  ASSERT_TRUE(sim.Wait(20000));
  EXPECT_TRUE(sim.Completed()) << sim.Failure();
  // The job's lines as the window made them of its table, one asked for
  // in the coded form and one as fixed text.
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(place.File("sent.txt")));
  ASSERT_GE(lines.size(), 2u);
  const std::vector<std::string> records = sim.ReceivedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], LineToPointRecord(lines[0]));
  EXPECT_EQ(records[1], LineToPointFixedText(lines[1]));
  EXPECT_EQ(sim.FromProgram().back(), '\xEE');
}

}  // namespace
}  // namespace ostrel::test
