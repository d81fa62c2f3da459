// On Windows a backslash, a slash and a drive's colon all end a folder's
// name; in a GBK path a character's second byte may be 0x5C, a backslash,
// and must not split it.
#include "base/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

struct NameCase {
  const char* label;
  std::string path;
  std::string name;
};

class WindowsFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsFileName, IsWhatFollowsTheLastSeparator) {
  EXPECT_EQ(FileNameOf(GetParam().path), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFileName,
    ::testing::Values(
        NameCase{"backslashes", "C:\\Users\\surveyor\\job.BDT", "job.BDT"},
        NameCase{"mixed", "C:\\jobs/2024\\job.BDT", "job.BDT"},
        NameCase{"drive_only", "D:job.BDT", "job.BDT"},
        NameCase{"device_namespace", "\\\\?\\C:\\jobs\\job.BDT", "job.BDT"},
        // UTF-8: 中 is E4 B8 AD, and the backslash after it separates.
        NameCase{"utf8_before_backslash", "D:\\中\\job.BDT", "job.BDT"},
        // GBK: 癨 is B0 5C; the name is 数据癨.BDT, not ".BDT" after "\".
        NameCase{"gbk_trail_byte_5c", "D:\\\xCA\xFD\\\xCA\xFD\xBE\xDD\xB0\x5C.BDT",
                 "\xCA\xFD\xBE\xDD\xB0\x5C.BDT"},
        NameCase{"gbk_folder_ending_in_5c", "D:\\\xB0\x5C\\job.BDT", "job.BDT"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
