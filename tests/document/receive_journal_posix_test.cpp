// Where the receive journals live on Linux (receive_journal_win32_test.cpp
// has Windows' place).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/receive_journal.h"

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

}  // namespace
}  // namespace ostrel
