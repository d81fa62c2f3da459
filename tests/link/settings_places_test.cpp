// Where "Commpara" is read and written: next to a program whose folder can
// be written, in the user's configuration folder for an installed one.
#include "base/settings_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/platform.h"
#include "exchange/user_defined_format.h"
#include "link/port_settings.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kPortSection = "[ComPort1]\r\nPort=ttyS3\r\nBaudRate=2400\r\n";
const std::string kUserSection =
    "\r\n[UserDefFormat1]\r\nDefName=Site\r\nDefFileExt=txt\r\nDefOrderWord=012341\r\n";

bool Exists(const std::string& path) { return fs::exists(path); }

class SettingsPlacesTest : public ::testing::Test {
 protected:
  TempDir root;
  std::string work = root.File("work");
  std::string program = root.File("program");
  std::string user = root.File("home/.config/ostrel-com");  // not there yet
  SettingsDirs classic{work, program};
  SettingsDirs installed{work, program, user};

  void SetUp() override {
    fs::create_directories(work);
    fs::create_directories(program);
  }
  static std::string File(const std::string& dir) { return platform::JoinPath(dir, "Commpara"); }
};

TEST_F(SettingsPlacesTest, WritableProgramFolderKeepsTheFileNextToIt) {
  EXPECT_EQ(LocateSettingsFile(classic), std::nullopt);
  EXPECT_EQ(PortSettingsSourceFile(classic), std::nullopt);
  EXPECT_EQ(PortSettingsTargetFile(classic), File(program));
  EXPECT_EQ(UserFormatTargetFile(classic), File(work));
  root.Write("work/Commpara", kUserSection);
  EXPECT_EQ(LocateSettingsFile(classic), File(work));
  // The port is read from the program's file even when only the working
  // folder holds one.
  EXPECT_EQ(PortSettingsSourceFile(classic), File(program));
  EXPECT_FALSE(Exists(user));
}

TEST_F(SettingsPlacesTest, InstalledProgramReadsTheOldPlacesUntilTheUserHasAFile) {
  root.Write("program/Commpara", kPortSection + kUserSection);
  EXPECT_EQ(LocateSettingsFile(installed), File(program));
  EXPECT_EQ(PortSettingsSourceFile(installed), File(program));
  PortSettings port;
  LoadStoredPortSettings(port, installed);
  EXPECT_EQ(port.port, "ttyS3");
  EXPECT_EQ(port.baudRate, 2400);
  UserDefinedFormat format;
  EXPECT_TRUE(ReadUserDefinedFormat(format, installed));
  EXPECT_EQ(format.FormatName, "Site");
}

TEST_F(SettingsPlacesTest, InstalledProgramStoresPortInTheUserFolder) {
  root.Write("program/Commpara", kPortSection + kUserSection);
  PortSettings port;
  PortSettingsDialog dialog(port, installed, std::vector<std::string>{"ttyS0", "ttyS3"});
  EXPECT_EQ(dialog.SelectedPort(), 1);
  dialog.SelectPort(0);
  dialog.Ok();
  // The program's file is untouched; the user's starts from it.
  EXPECT_EQ(TempDir::Read(File(program)), kPortSection + kUserSection);
  const std::string stored = TempDir::Read(File(user));
  EXPECT_NE(stored.find("Port=ttyS0\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("DefName=Site\r\n"), std::string::npos) << stored;
  EXPECT_FALSE(Exists(File(work)));

  // From now on the user's file is read first.
  PortSettings again;
  LoadStoredPortSettings(again, installed);
  EXPECT_EQ(again.port, "ttyS0");
}

TEST_F(SettingsPlacesTest, InstalledProgramStoresTheUserFormatInTheUserFolder) {
  root.Write("work/Commpara", kPortSection);
  UserDefinedFormat format = ExportFallbackFormat();
  format.FormatName = "Mine";
  WriteUserDefinedFormat(format, installed);
  EXPECT_EQ(TempDir::Read(File(work)), kPortSection);
  EXPECT_EQ(TempDir::Read(File(user)),
            kPortSection +
                "\r\n[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n");
  // Read back from the user's file although the working folder has one.
  UserDefinedFormat read;
  EXPECT_TRUE(ReadUserDefinedFormat(read, installed));
  EXPECT_EQ(read.FormatName, "Mine");
  EXPECT_EQ(LocateSettingsFile(installed), File(user));
}

}  // namespace
}  // namespace ostrel::test
