// Where "Commpara" lives on Windows: the user's folder is %APPDATA%, and a
// program under Program Files or the Windows folder never keeps it beside
// itself (settings_places_posix_test.cpp has Linux's own rules).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_dirs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

TEST(SettingsPlaces, UserFolderIsAppDataThenTheProfilesOwn) {
  {
    ScopedEnv appData("APPDATA", "C:\\Users\\surveyor\\AppData\\Roaming");
    EXPECT_EQ(UserSettingsDir(), "C:\\Users\\surveyor\\AppData\\Roaming\\ostrel-com");
  }
  ScopedEnv appData("APPDATA", nullptr);
  ScopedEnv profile("USERPROFILE", "D:\\Profiles\\测量员");
  EXPECT_EQ(UserSettingsDir(), "D:\\Profiles\\测量员\\AppData\\Roaming\\ostrel-com");
}

TEST(SettingsPlaces, ProgramFilesAndMissingFoldersAreNotWritable) {
  TempDir dir;
  EXPECT_TRUE(ProgramDirWritable(dir.Path()));
  // A program installed under Program Files keeps its settings with the
  // user even where an administrator could write beside it.
  ScopedEnv programFiles("ProgramFiles", dir.Path().c_str());
  EXPECT_FALSE(ProgramDirWritable(dir.Path()));
  EXPECT_FALSE(ProgramDirWritable(dir.File("Ostrel-Com")));
  ScopedEnv elsewhere("ProgramFiles", "C:\\Program Files");
  EXPECT_FALSE(ProgramDirWritable("c:\\program files\\Ostrel-Com\\"));
  EXPECT_TRUE(ProgramDirWritable(dir.Path()));
  EXPECT_FALSE(ProgramDirWritable(dir.File("missing")));
  EXPECT_FALSE(ProgramDirWritable(""));
}

}  // namespace
}  // namespace ostrel::test
