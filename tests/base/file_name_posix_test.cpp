// On POSIX systems only '/' separates folders: a backslash or a colon is
// part of a file's name ("10:30.BDT" is a name of its own).
#include "base/file_name.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(FileNameOf, BackslashAndColonArePartOfTheName) {
  EXPECT_EQ(FileNameOf("/jobs/2024-05-01 10:30.BDT"), "2024-05-01 10:30.BDT");
  EXPECT_EQ(FileNameOf("/jobs/a\\b.BDT"), "a\\b.BDT");
}

}  // namespace
}  // namespace ostrel
