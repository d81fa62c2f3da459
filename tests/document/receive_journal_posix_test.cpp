// Where the receive journals live on Linux (receive_journal_win32_test.cpp
// has Windows' place).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/receive_journal.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

TEST(JournalFolder, TheStateFolderUnderHome) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const std::string keptState = savedState ? savedState : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keptHome = savedHome ? savedHome : "";
  ::setenv("HOME", "/home/surveyor", 1);
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(ReceiveJournalFolder(), "/home/surveyor/.local/state/ostrel-com");
  ::setenv("XDG_STATE_HOME", "/var/state", 1);
  EXPECT_EQ(ReceiveJournalFolder(), "/var/state/ostrel-com");
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(ReceiveJournalFolder(), "/home/surveyor/.local/state/ostrel-com");
  ::setenv("HOME", keptHome.c_str(), 1);
  if (savedState) {
    ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
}

// Files of a journal's name that are no journal file of the folder: a pipe
// (whose opening would wait for a writer), a link to an endless device and
// a link to a journal elsewhere. None is opened or followed; each is named
// and kept.
TEST(JournalFileKinds, OnlyRegularFilesOfTheFolderAreRead) {
  test::TempDir dir;
  const std::string folder = dir.File("ostrel-com");
  std::filesystem::create_directories(folder);
  const std::string elsewhere = dir.Write("elsewhere.journal", EncodeJournalHeader(1797400000, "another-boot") +
                                                                   EncodeJournalRecord(0xAA, std::string(32, 'e')) +
                                                                   EncodeJournalAcknowledged());
  ASSERT_EQ(::mkfifo((folder + "/receive-pipe.journal").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder + "/receive-zero.journal");
  std::filesystem::create_symlink(elsewhere, folder + "/receive-link.journal");
  EXPECT_TRUE(FindUnfinishedJournals(folder).empty());
  const auto unreadable = FindUnreadableJournals(folder);
  ASSERT_EQ(unreadable.size(), 3u);
  for (const UnreadableJournal& u : unreadable) {
    EXPECT_NE(u.reason.find("不是普通文件"), std::string::npos) << u.path << ": " << u.reason;
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder + "/receive-pipe.journal")));
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

}  // namespace
}  // namespace ostrel
