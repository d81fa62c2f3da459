// The file-name part of a path on every system: titles and captions show it.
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

class FileNameOfPath : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameOfPath, IsWhatFollowsTheLastSeparator) {
  EXPECT_EQ(FileNameOf(GetParam().path), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameOfPath,
    ::testing::Values(NameCase{"bare_name", "job.BDT", "job.BDT"},
                      NameCase{"slashes", "/home/surveyor/jobs/job.BDT", "job.BDT"},
                      NameCase{"utf8_folders", "/数据/测量 1/站点.BDT", "站点.BDT"},
                      NameCase{"ends_in_separator", "/jobs/", ""},
                      NameCase{"empty", "", ""}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
