// The raw-data subcommands of the command-line tool, run as the built
// program on small files made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_tool.h"
#include "rawdata/raw_block_builder.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::InstBlock;
using test::RawBlock;
using test::TempDir;
using test::UnitBlock;

using test::RunTool;
using test::ToolRun;

std::string Stn(std::string_view name, std::uint8_t group, ByteOrder o) {
  return RawBlock(RawBlockKind::Stn, o).Name(name).LengthA(1000.0f).C(1, 100, 1).C(2, 200, 2)
      .C(3, 10, 3).Group(group);
}
std::string Bs(std::string_view name, std::uint8_t group, ByteOrder o) {
  return RawBlock(RawBlockKind::Bs, o).Name(name).Code("BK").LengthA(0.0f).C(1, 50, 0)
      .C(2, 60, 0).C(3, 0, -5).Group(group);
}
std::string Dist(std::string_view name, std::uint8_t group, ByteOrder o) {
  return RawBlock(RawBlockKind::Dist, o).Name(name).LengthA(1.5f).LengthB(123.456f)
      .AngleA(324000).AngleB(1234567).Group(group);
}

struct PolarCase {
  const char* what;
  std::string input;
  std::string output;
};

class ExportPolarCli : public ::testing::TestWithParam<PolarCase> {};

TEST_P(ExportPolarCli, WritesTheListWithCrLf) {
  TempDir dir;
  const std::string out = dir.File("out.dat");
  const ToolRun run = RunTool(dir, {"export", "polar", dir.Write("in.TSM", GetParam().input), out});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(TempDir::Read(out), GetParam().output);
}

constexpr ByteOrder kMsb = ByteOrder::MsbFirst;
constexpr ByteOrder kLsb = ByteOrder::LsbFirst;

INSTANTIATE_TEST_SUITE_P(
    Files, ExportPolarCli,
    ::testing::Values(
        PolarCase{"Empty", "", ""},
        PolarCase{"NoStation", InstBlock("X") + Dist("P1", 1, kMsb), ""},
        PolarCase{"TwoStations",
                  InstBlock("X") + Stn("S1", 1, kMsb) + Bs("B1", 1, kMsb) + Dist("P1", 1, kMsb) +
                      Stn("S2", 2, kMsb) + Dist("P2", 2, kMsb),
                  "S1,1000.000,200.002,100.001,10.003\r\n"
                  "B1,0.000,60.000,50.000,-0.005,BK\r\n"
                  "P1,1.500,123.456,342.5607,90.0000\r\n"
                  "\r\n"
                  "S2,1000.000,200.002,100.001,10.003\r\n"
                  "P2,1.500,123.456,342.5607,90.0000\r\n"},
        // A listed model switches to least significant byte first, and the
        // last UNIT block's units (US feet, gon) apply to every line.
        PolarCase{"LsbModelAndUnitsHalfWay",
                  InstBlock("QLM239") + UnitBlock(0, 0, kLsb) + Stn("S1", 1, kLsb) +
                      UnitBlock(2, 1, kLsb) + Dist("P1", 1, kLsb),
                  "S1,3280.83,656.17,328.09,32.82\r\n"
                  "P1,4.92,405.04,381.0392,100.0000\r\n"}),
    [](const ::testing::TestParamInfo<PolarCase>& p) { return std::string(p.param.what); });

struct RejectCase {
  const char* what;
  std::string input;  // empty name: the input file does not exist
};

class ExportPolarCliRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ExportPolarCliRejects, ExitOneAndNoOutput) {
  TempDir dir;
  const std::string in =
      GetParam().input.empty() ? dir.File("missing.TSM") : dir.Write("in.TSM", GetParam().input);
  const std::string out = dir.File("out.dat");
  const ToolRun run = RunTool(dir, {"export", "polar", in, out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err, "");
  EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExportPolarCliRejects,
    ::testing::Values(RejectCase{"SizeNotWholeBlocks", InstBlock("X") + "\x03"},
                      RejectCase{"FirstBlockNotInst",
                                 Stn("S", 1, kMsb) + InstBlock("X")},
                      RejectCase{"Missing", ""}),
    [](const ::testing::TestParamInfo<RejectCase>& p) { return std::string(p.param.what); });

// --- ostrel listing on raw measurement files ----------------------------------

struct ListingCase {
  const char* what;
  const char* name;
  std::string input;
  std::string output;
};

class ListingRawCli : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingRawCli, WritesTheDecodedListing) {
  TempDir dir;
  const std::string out = dir.File("out.TXT");
  const ToolRun run = RunTool(dir, {"listing", dir.Write(GetParam().name, GetParam().input), out});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(TempDir::Read(out), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListingRawCli,
    ::testing::Values(
        ListingCase{"Empty", "e.TSM", "", ""},
        ListingCase{"OneInst", "i.tsm", InstBlock("ZK-P", "3.1", "N77"),
                    "INST: ZK-P,V3.1,No.N77\r\n"},
        ListingCase{"UnitsSwitchHalfWay", "u.TSM",
                    InstBlock("VXR512") + UnitBlock(0, 0, kLsb) + Dist("P1", 0, kLsb) +
                        UnitBlock(1, 2, kLsb) + Dist("P2", 0, kLsb) +
                        RawBlock(0x80, kLsb).Name("ignored").Bytes(),
                    "INST: VXR512,V1.0,No.123456\r\n"
                    "UNIT: 0,0,1,2\r\n"
                    "EDM:  68,29.92,0,0,0,1.000000\r\n"
                    "DIST: P1,1.500,342.5607,90.0000,123.456\r\n"
                    "UNIT: 1,2,1,2\r\n"
                    "EDM:  68,29.92,0,0,0,1.000000\r\n"
                    "DIST: P2,4.92,5715.588,1500.000,405.04\r\n"},
        // Only ".TSM" and ".tsm" name raw data; other spellings are text.
        ListingCase{"MixedCaseIsText", "m.Tsm", "abc\rdef", "abc\r\ndef\r\n"}),
    [](const ::testing::TestParamInfo<ListingCase>& p) { return std::string(p.param.what); });

class ListingRawCliRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ListingRawCliRejects, ExitOneAndNoOutput) {
  TempDir dir;
  const std::string in =
      GetParam().input.empty() ? dir.File("missing.TSM") : dir.Write("in.TSM", GetParam().input);
  const std::string out = dir.File("out.TXT");
  const ToolRun run = RunTool(dir, {"listing", in, out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err, "");
  EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListingRawCliRejects,
    ::testing::Values(RejectCase{"SizeNotWholeBlocks", InstBlock("X") + "\x03"},
                      RejectCase{"OneBlockShort", InstBlock("X").substr(0, 41)},
                      RejectCase{"FirstBlockNotInst",
                                 RawBlock(RawBlockKind::Job).Name("J").Bytes() + InstBlock("X")},
                      RejectCase{"Missing", ""}),
    [](const ::testing::TestParamInfo<RejectCase>& p) { return std::string(p.param.what); });

TEST(ExportPolarCliUsage, WrongArgumentCount) {
  TempDir dir;
  const ToolRun run = RunTool(dir, {"export", "polar", dir.File("in.TSM")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("usage"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
