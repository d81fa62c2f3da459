// Where "Commpara" lives on Linux: the user's folder from the XDG rules, the
// system's program folders, a folder the user cannot write
// (settings_places_win32_test.cpp has Windows' own).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/settings_dirs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace ostrel::test {
namespace {

TEST(SettingsPlaces, UserFolderFollowsXdgThenHome) {
  ScopedEnv home("HOME", "/home/surveyor");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(UserSettingsDir(), "/cfg/ostrel-com");
  }
  {
    // A relative XDG_CONFIG_HOME is to be ignored.
    ScopedEnv xdg("XDG_CONFIG_HOME", "cfg");
    EXPECT_EQ(UserSettingsDir(), "/home/surveyor/.config/ostrel-com");
  }
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(UserSettingsDir(), "/home/surveyor/.config/ostrel-com");
}

TEST(SettingsPlaces, SystemAndMissingFoldersAreNotWritable) {
  TempDir dir;
  EXPECT_TRUE(ProgramDirWritable(dir.Path()));
  EXPECT_FALSE(ProgramDirWritable("/usr/bin"));
  EXPECT_FALSE(ProgramDirWritable("/usr/bin/"));
  EXPECT_FALSE(ProgramDirWritable(dir.Path() + "/missing"));
  EXPECT_FALSE(ProgramDirWritable(""));
}

TEST(SettingsPlaces, ReadOnlyFolderIsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_FALSE(ProgramDirWritable(dir.Path()));
  ::chmod(dir.Path().c_str(), 0755);
}

}  // namespace
}  // namespace ostrel::test
