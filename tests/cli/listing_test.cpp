// Runs the built `ostrel` tool on small files and checks exit code, output
// bytes and messages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_tool.h"
#include "support/temp_dir.h"

namespace {

using ostrel::test::TempDir;

using RunResult = ostrel::test::ToolRun;
using ostrel::test::RunTool;

std::string Fixture(const std::string& name) {
  return std::string(OSTREL_TEST_DATA_DIR) + "/listing/" + name;
}

// Input bytes under a given name, and the exact bytes expected in OUTPUT.
struct ListingCase {
  const char* label;
  const char* inputName;
  std::string input;
  std::string expected;
  // Standard error: empty, or the words on the points left out past the limit.
  std::string said = {};
};

class ListingOutput : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingOutput, WritesTheJobAsSaveAsWouldAsText) {
  const ListingCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.Write(c.inputName, c.input);
  const std::string output = dir.File("out.TXT");
  const RunResult r = RunTool(dir, {"listing", input, output});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, c.said.empty() ? "" : "ostrel listing: " + input + c.said);
  const std::string written = TempDir::Read(output);
  EXPECT_EQ(written.size(), c.expected.size());
  EXPECT_TRUE(written == c.expected);  // large: compared without printing
}

std::string Record(const std::string& name, const std::string& n, const std::string& e,
                   const std::string& z) {
  auto pad = [](std::string v, std::size_t w) { return v.size() < w ? v + std::string(w - v.size(), ' ') : v; };
  return pad(name, 9) + pad("", 9) + pad(n, 12) + pad(e, 12) + pad(z, 12);
}

std::string ManyPoints(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += Record("P" + std::to_string(i), "1", "2", "3") + "\r\n";
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingOutput,
    ::testing::Values(
        ListingCase{"lower_case_bdt_is_a_point_job", "a.bdt",
                    "\r\n" + Record("A", "1", "2", "") + "\n", Record("A", "1", "2", "0.000") + "\r\n"},
        ListingCase{"point_job_of_16001_lines_keeps_15999", "big.BDT", ManyPoints(16001),
                    ManyPoints(15999),
                    " 中第 15999 个点之后的 2 个点超出一个工作文件最多可存的 15999 个点，未被处理。\n"},
        ListingCase{"empty_raw_data_file", "m.TSM", "", ""},
        ListingCase{"empty_point_job", "e.BDT", "", ""},
        ListingCase{"empty_listing", "e.TXT", "", ""},
        ListingCase{"listing_keeps_blank_lines", "l.txt", "\n\nx\n", "\r\n\r\nx\r\n"}),
    [](const auto& p) { return std::string(p.param.label); });

struct FixtureCase {
  const char* label;
  const char* input;
  const char* expected;
};

class ListingFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ListingFixture, MatchesTheExpectedBytes) {
  TempDir dir;
  const std::string output = dir.File("out.TXT");
  const RunResult r = RunTool(dir, {"listing", Fixture(GetParam().input), output});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(TempDir::Read(output), TempDir::Read(Fixture(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingFixture,
    ::testing::Values(FixtureCase{"point_job_rebuilt_from_filled_rows", "points.BDT",
                                  "points.expected"},
                      FixtureCase{"mixed_case_extension_is_a_listing", "mixed.Bdt",
                                  "mixed.expected"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(Listing, OutputMayReplaceItsInput) {
  TempDir dir;
  const std::string path = dir.Write("same.BDT", "\r\n" + Record("A", "1", "2", "") + "\r\n");
  const RunResult r = RunTool(dir, {"listing", path, path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(TempDir::Read(path), Record("A", "1", "2", "0.000") + "\r\n");
}

TEST(Listing, UnreadableInputFailsWithoutTouchingOutput) {
  TempDir dir;
  const std::string missing = dir.File("missing.BDT");
  const std::string output = dir.Write("out.TXT", "old contents");
  const RunResult r = RunTool(dir, {"listing", missing, output});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(TempDir::Read(output), "old contents");
}

struct BadOutputCase {
  const char* label;
  std::string (*output)(const TempDir&);
};

class ListingBadOutput : public ::testing::TestWithParam<BadOutputCase> {};

TEST_P(ListingBadOutput, FailsAndLeavesNoPartialFile) {
  TempDir dir;
  const std::string input = dir.Write("in.BDT", ManyPoints(3));
  const std::string output = GetParam().output(dir);
  const RunResult r = RunTool(dir, {"listing", input, output});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(output), std::string::npos) << r.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.BDT", "sub"}));
  EXPECT_EQ(TempDir::Read(dir.File("sub/keep")), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingBadOutput,
    ::testing::Values(BadOutputCase{"missing_folder",
                                    [](const TempDir& d) {
                                      std::filesystem::create_directory(d.File("sub"));
                                      d.Write("sub/keep", "kept");
                                      return d.File("nowhere/out.TXT");
                                    }},
                      BadOutputCase{"folder_as_output",
                                    [](const TempDir& d) {
                                      std::filesystem::create_directory(d.File("sub"));
                                      d.Write("sub/keep", "kept");
                                      return d.File("sub");
                                    }}),
    [](const auto& p) { return std::string(p.param.label); });

struct UsageCase {
  const char* label;
  std::vector<std::string> args;
};

class ListingUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ListingUsage, ExitsWithTwoAndUsage) {
  TempDir dir;
  const RunResult r = RunTool(dir, GetParam().args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("ostrel listing INPUT OUTPUT"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingUsage,
    ::testing::Values(UsageCase{"no_arguments", {"listing"}},
                      UsageCase{"one_argument", {"listing", "a.BDT"}},
                      UsageCase{"three_arguments", {"listing", "a.BDT", "b.TXT", "c"}},
                      UsageCase{"empty_argument", {"listing", "", "b.TXT"}}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
