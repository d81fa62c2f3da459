// The port section of "Commpara" and the settings dialog's logic.
#include "link/port_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/line_file.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

struct ReadCase {
  const char* name;
  const char* section;  // entry lines of [ComPort1], CR LF separated
  PortSettings expected;
};

PortSettings With(std::string port, int baud, bool custom = false, int bits = 8,
                  StopBits stop = StopBits::One, Parity parity = Parity::None,
                  FlowControl flow = FlowControl::Software) {
  PortSettings s;
  s.port = std::move(port);
  s.baudRate = baud;
  s.customBaud = custom;
  s.dataBits = bits;
  s.stopBits = stop;
  s.parity = parity;
  s.flowControl = flow;
  return s;
}

class ReadPortSection : public ::testing::TestWithParam<ReadCase> {};

// Every case starts from a port with software flow so "leaves it" shows.
TEST_P(ReadPortSection, AppliesKeysAndDefaults) {
  PortSettings s;
  s.flowControl = FlowControl::Software;
  const std::string file = std::string("[Other]\r\nPort=COM9\r\n[ComPort1]\r\n") + GetParam().section +
                           "\r\n[UserDefFormat1]\r\nBaudRate=600\r\n";
  ApplyPortSection(file, s);
  const PortSettings& e = GetParam().expected;
  EXPECT_EQ(s.port, e.port);
  EXPECT_EQ(s.baudRate, e.baudRate);
  EXPECT_EQ(s.customBaud, e.customBaud);
  EXPECT_EQ(s.dataBits, e.dataBits);
  EXPECT_EQ(s.stopBits, e.stopBits);
  EXPECT_EQ(s.parity, e.parity);
  EXPECT_EQ(s.flowControl, e.flowControl);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPortSection,
    ::testing::Values(
        ReadCase{"Empty", "", With("COM1", 1200)},
        ReadCase{"AsStored",
                 "Port=COM3\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None",
                 With("COM3", 9600, false, 8, StopBits::One, Parity::None, FlowControl::None)},
        ReadCase{"RateNotOffered", "BaudRate=14400", With("COM1", 14400)},
        ReadCase{"RateNoText", "BaudRate=fast", With("COM1", 9600)},
        ReadCase{"RateUnlisted", "BaudRate=12345", With("COM1", 9600)},
        ReadCase{"CustomRate", "BaudRate=custom\r\nCustomBaudRate=250000", With("COM1", 250000, true)},
        ReadCase{"CustomRateMissing", "BaudRate=Custom", With("COM1", 9600, true)},
        ReadCase{"CustomIgnoredUnlessCustom", "BaudRate=4800\r\nCustomBaudRate=250000", With("COM1", 4800)},
        ReadCase{"CaseBlindKeysAndValues", "port=ttyUSB0\r\nPARITY=even\r\nflowcontrol=HARDWARE\r\nstopbits=2",
                 With("ttyUSB0", 1200, false, 8, StopBits::Two, Parity::Even, FlowControl::Hardware)},
        ReadCase{"UnknownTexts", "StopBits=3\r\nDataBits=9\r\nParity=Some\r\nFlowControl=Maybe",
                 With("COM1", 1200, false, 8, StopBits::One, Parity::None, FlowControl::Software)},
        ReadCase{"CustomFlowLeavesIt", "FlowControl=Custom", With("COM1", 1200)},
        ReadCase{"OtherValues", "StopBits=1.5\r\nDataBits=7\r\nParity=Space",
                 With("COM1", 1200, false, 7, StopBits::OneAndHalf, Parity::Space)},
        ReadCase{"PortAsItStands", "Port = /dev/pts/7 ", With("/dev/pts/7", 1200)}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(ReadPortSectionTest, FileWithoutThePortSectionChangesNothing) {
  PortSettings s;
  ApplyPortSection("[UserDefFormat1]\r\nPort=COM5\r\nBaudRate=600\r\n", s);
  EXPECT_EQ(s.port, "COM1");
  EXPECT_EQ(s.baudRate, 1200);
}

struct StoreCase {
  const char* name;
  std::string before;
  std::string after;
};

class StorePortSectionTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StorePortSectionTest, ReplacesOnlyThePortEntries) {
  PortSettings s;
  s.port = "COM2";
  s.baudRate = 4800;
  EXPECT_EQ(StorePortSection(GetParam().before, s), GetParam().after);
}

const std::string kStored =
    "Port=COM2\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePortSectionTest,
    ::testing::Values(
        StoreCase{"NewFile", "", "[ComPort1]\r\n" + kStored},
        StoreCase{"OnlyUserFormat", "[UserDefFormat1]\r\nName=A\r\n\r\n",
                  "[UserDefFormat1]\r\nName=A\r\n\r\n[ComPort1]\r\n" + kStored},
        StoreCase{"ReplacedInPlace",
                  "; top\r\n[comport1]\r\nBaudRate=600\r\nExtra=1\r\n\r\nPort=COM7\r\n[UserDefFormat1]\r\nX=1\r\n",
                  "; top\r\n[comport1]\r\nBaudRate=4800\r\nExtra=1\r\n\r\nPort=COM2\r\nStopBits=1\r\n"
                  "DataBits=8\r\nParity=None\r\nFlowControl=None\r\n[UserDefFormat1]\r\nX=1\r\n"}),
    [](const ::testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.name); });

TEST(StorePortSectionTest, CustomRateWritesItsNumber) {
  PortSettings s;
  s.baudRate = 250000;
  s.customBaud = true;
  EXPECT_EQ(StorePortSection("", s),
            "[ComPort1]\r\nPort=COM1\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\nStopBits=1\r\n"
            "DataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
}

TEST(StorePortSectionTest, StoredSectionReadsBackTheSame) {
  PortSettings s = With("ttyACM0", 19200, false, 7, StopBits::Two, Parity::Odd, FlowControl::Hardware);
  PortSettings back;
  ApplyPortSection(StorePortSection("", s), back);
  EXPECT_EQ(back.port, s.port);
  EXPECT_EQ(back.baudRate, s.baudRate);
  EXPECT_EQ(back.dataBits, s.dataBits);
  EXPECT_EQ(back.stopBits, s.stopBits);
  EXPECT_EQ(back.parity, s.parity);
  EXPECT_EQ(back.flowControl, s.flowControl);
}

// --- The settings dialog ----------------------------------------------------

class SettingsDialogTest : public ::testing::Test {
 protected:
  TempDir programDir;
  TempDir workDir;
  PortSettings port;
  std::vector<std::string> system{"ttyS0", "COM1", "COM12", "ttyUSB0"};

  PortSettingsDialog Open() { return PortSettingsDialog(port, programDir.Path(), workDir.Path(), system); }
};

TEST_F(SettingsDialogTest, FirstRunShowsDefaultsAndOkCreatesTheFile) {
  auto dialog = Open();
  EXPECT_EQ(dialog.PortEntries(), system);
  EXPECT_EQ(dialog.SelectedPort(), 1);  // COM1
  EXPECT_EQ(dialog.SelectedBaud(), 1);  // 1200
  dialog.SelectBaud(4);
  dialog.Ok();
  EXPECT_EQ(TempDir::Read(programDir.File("Commpara")),
            "[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\n"
            "FlowControl=None\r\n");
}

TEST_F(SettingsDialogTest, RateOutsideTheListShowsNineSixHundredButKeepsTheRate) {
  programDir.Write("Commpara", "[ComPort1]\r\nPort=com12\r\nBaudRate=14400\r\n");
  auto dialog = Open();
  EXPECT_EQ(dialog.SelectedPort(), 2);  // compared without regard to case
  EXPECT_EQ(dialog.SelectedBaud(), PortSettingsDialog::kDefaultBaudEntry);
  EXPECT_EQ(port.baudRate, 14400);
  dialog.SelectPort(2);  // a change takes both lists at once
  EXPECT_EQ(port.port, "COM12");
  EXPECT_EQ(port.baudRate, 9600);
}

TEST_F(SettingsDialogTest, UnlistedPortIsListedAsNotPresentAndKeepsThePort) {
  programDir.Write("Commpara", "[ComPort1]\r\nPort=/dev/pts/4\r\nBaudRate=2400\r\n");
  auto dialog = Open();
  ASSERT_EQ(dialog.Entries().size(), system.size() + 1);
  EXPECT_EQ(dialog.Entries().back().name, "/dev/pts/4");
  EXPECT_FALSE(dialog.Entries().back().present);
  EXPECT_EQ(dialog.SelectedPort(), 4);
  EXPECT_EQ(dialog.SelectedBaud(), 2);
  dialog.SelectBaud(5);
  EXPECT_EQ(port.port, "/dev/pts/4");
  EXPECT_EQ(port.baudRate, 19200);
}

TEST_F(SettingsDialogTest, FileOnlyInWorkingDirectoryStillReadsTheProgramDirectory) {
  workDir.Write("Commpara", "[ComPort1]\r\nPort=COM12\r\nBaudRate=600\r\n");
  Open();
  EXPECT_EQ(port.port, "COM1");
  EXPECT_EQ(port.baudRate, 1200);
}

TEST_F(SettingsDialogTest, OkKeepsTheOtherSection) {
  programDir.Write("Commpara", "[UserDefFormat1]\r\nName=My\r\n");
  auto dialog = Open();
  EXPECT_EQ(port.port, "COM1");
  dialog.SelectPort(3);
  dialog.Ok();
  EXPECT_EQ(TempDir::Read(programDir.File("Commpara")),
            "[UserDefFormat1]\r\nName=My\r\n[ComPort1]\r\nPort=ttyUSB0\r\nBaudRate=1200\r\nStopBits=1\r\n"
            "DataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
}

TEST_F(SettingsDialogTest, ClosingWithoutOkStoresNothingButTheChangeHolds) {
  {
    auto dialog = Open();
    dialog.SelectPort(0);
  }
  EXPECT_EQ(port.port, "ttyS0");
  EXPECT_FALSE(std::filesystem::exists(programDir.File("Commpara")));
}

TEST_F(SettingsDialogTest, UnwritableFileFailsOnOk) {
  // The program's directory is gone: the store fails and says so.
  PortSettingsDialog dialog(port, programDir.File("missing"), workDir.Path(), system);
  EXPECT_THROW(dialog.Ok(), FileError);
}

}  // namespace
}  // namespace ostrel::test
