// Where the receive journals live on Windows: %LOCALAPPDATA%, which stays
// on the machine (receive_journal_posix_test.cpp has Linux's place).
#include <gtest/gtest.h>

#include "document/receive_journal.h"
#include "support/scoped_env.h"

namespace ostrel {
namespace {

using test::ScopedEnv;

TEST(JournalFolder, TheLocalAppDataFolder) {
  {
    ScopedEnv local("LOCALAPPDATA", "C:\\Users\\surveyor\\AppData\\Local");
    EXPECT_EQ(ReceiveJournalFolder(), "C:\\Users\\surveyor\\AppData\\Local\\ostrel-com");
  }
  ScopedEnv local("LOCALAPPDATA", nullptr);
  ScopedEnv profile("USERPROFILE", "C:\\Users\\测量员");
  EXPECT_EQ(ReceiveJournalFolder(), "C:\\Users\\测量员\\AppData\\Local\\ostrel-com");
  ScopedEnv none("USERPROFILE", nullptr);
  EXPECT_EQ(ReceiveJournalFolder(), "");
}

}  // namespace
}  // namespace ostrel
