#include "document/tsm_job.h"
#include "rawdata/tsm_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>

#include "document/job_commands.h"
#include "base/line_file.h"
#include "rawdata/raw_block_builder.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::InstBlock;
using test::RawBlock;
using test::UnitBlock;

const std::string kSuffix = "--全站仪测量数据文件";

std::string Dist(std::string_view name, ByteOrder o = ByteOrder::MsbFirst) {
  return RawBlock(RawBlockKind::Dist, o).Name(name).LengthA(1.5f).LengthB(123.456f)
      .AngleA(324000).AngleB(1234567);
}

// INST (a model read least significant byte first), JOB, UNIT, a block of
// an unknown kind and two observations.
std::string SampleTsm() {
  return InstBlock("QLM417", "2.0", "S123") + RawBlock(RawBlockKind::Job).Name("JOB1").Bytes() +
         UnitBlock(0, 0, ByteOrder::LsbFirst) + RawBlock(0x07).Name("ZZ").Bytes() +
         Dist("P1", ByteOrder::LsbFirst) + Dist("P2", ByteOrder::LsbFirst);
}

const std::vector<std::string> kSampleListing = {
    "INST: QLM417,V2.0,No.S123",
    "JOB:  JOB1",
    "UNIT: 0,0,1,2",
    "EDM:  68,29.92,0,0,0,1.000000",
    "DIST: P1,1.500,342.5607,90.0000,123.456",
    "DIST: P2,1.500,342.5607,90.0000,123.456",
};

struct LoadCase {
  const char* what;
  std::string bytes;
  TsmCheck check;
  std::vector<std::string> lines;
  bool hasRawData;
};

class LoadTsmTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTsmTest, StreamListingAndFlag) {
  const LoadCase& c = GetParam();
  EXPECT_EQ(CheckTsmBytes(c.bytes), c.check);
  Job job;
  const bool accepted = LoadTsmBytes(job, c.bytes);
  EXPECT_EQ(accepted, c.check == TsmCheck::Accepted);
  EXPECT_EQ(job.JobLines, c.lines);
  EXPECT_EQ(job.HasRawData, c.hasRawData);
  // An accepted file is kept byte for byte, unknown kinds included.
  EXPECT_EQ(job.RawStream, accepted ? c.bytes : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTsmTest,
    ::testing::Values(
        LoadCase{"Empty", "", TsmCheck::Accepted, {}, false},
        LoadCase{"OneInst", InstBlock("X1", "1", "9"), TsmCheck::Accepted, {"INST: X1,V1,No.9"},
                 true},
        LoadCase{"Sample", SampleTsm(), TsmCheck::Accepted, kSampleListing, true},
        LoadCase{"InstThenUnknownKindsOnly", InstBlock("X") + std::string(42, '\x80'),
                 TsmCheck::Accepted, {"INST: X,V1.0,No.123456"}, true},
        LoadCase{"OneByteTooMany", InstBlock("X") + "\x01", TsmCheck::SizeNotWholeBlocks, {},
                 false},
        LoadCase{"ShortOfOneBlock", std::string(41, '\x81'), TsmCheck::SizeNotWholeBlocks, {},
                 false},
        LoadCase{"FirstBlockJob", RawBlock(RawBlockKind::Job).Name("J").Bytes() + InstBlock("X"),
                 TsmCheck::FirstBlockNotInst, {}, false}),
    [](const ::testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.what); });

TEST(LoadTsmTest, RejectedFileEmptiesWhatWasThere) {
  Job job;
  job.JobLines = {"old"};
  job.RawStream = "old";
  job.HasRawData = true;
  EXPECT_FALSE(LoadTsmBytes(job, InstBlock("X") + "1"));
  EXPECT_TRUE(job.JobLines.empty());
  EXPECT_TRUE(job.RawStream.empty());
  EXPECT_FALSE(job.HasRawData);
}

TEST(LoadTsmTest, UnreadableFileThrowsFileError) {
  test::TempDir dir;
  Job job;
  EXPECT_THROW(LoadTsmFile(job, dir.File("missing.TSM")), FileError);
}

// --- through the job commands --------------------------------------------------

class TsmJobTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScriptedPrompts prompts;
  Job job;
};

TEST_F(TsmJobTest, OpenThenSaveWritesTheSameBytes) {
  for (const char* name : {"a.TSM", "b.tsm"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, SampleTsm());
    Job fresh;
    OpenJobFile(fresh, prompts, path);
    EXPECT_EQ(fresh.JobLines, kSampleListing);
    EXPECT_TRUE(fresh.HasRawData);
    EXPECT_EQ(fresh.Caption, name + kSuffix);
    EXPECT_FALSE(fresh.PointMode);
    EXPECT_FALSE(fresh.Modified);
    std::remove(path.c_str());
    SaveJob(fresh, prompts);
    EXPECT_EQ(test::TempDir::Read(path), SampleTsm());
  }
}

TEST_F(TsmJobTest, SaveAsOffersTheTsmEntryFirst) {
  OpenJobFile(job, prompts, dir.Write("in.TSM", SampleTsm()));
  prompts.saveChoices.push_back(SaveAsChoice{dir.File("raw.TSM"), JobFileKind::MeasurementData});
  prompts.saveChoices.push_back(SaveAsChoice{dir.File("list.TXT"), JobFileKind::Text});
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
  ASSERT_EQ(prompts.saveDialogs.size(), 2u);
  EXPECT_EQ(prompts.saveDialogs[0].kinds,
            (std::vector<JobFileKind>{JobFileKind::MeasurementData, JobFileKind::Text}));
  EXPECT_EQ(test::TempDir::Read(dir.File("raw.TSM")), SampleTsm());
  EXPECT_EQ(test::TempDir::Read(dir.File("list.TXT")), JoinLinesCrLf(kSampleListing));
  EXPECT_EQ(job.Caption, "list.TXT" + kSuffix);
}

TEST_F(TsmJobTest, OpenedTsmOpensAgainWithTheSameListing) {
  OpenJobFile(job, prompts, dir.Write("in.TSM", SampleTsm()));
  prompts.saveChoices.push_back(SaveAsChoice{dir.File("copy.tsm"), JobFileKind::MeasurementData});
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
  Job again;
  OpenJobFile(again, prompts, dir.File("copy.tsm"));
  EXPECT_EQ(again.JobLines, kSampleListing);
  EXPECT_EQ(again.RawStream, SampleTsm());
}

TEST_F(TsmJobTest, RejectedTsmOpensEmptyAndSaveNeverOverwritesIt) {
  const std::string bad = InstBlock("X") + "tail";
  const std::string path = dir.Write("bad.TSM", bad);
  OpenJobFile(job, prompts, path);
  EXPECT_TRUE(job.JobLines.empty());
  EXPECT_TRUE(job.RawStream.empty());
  EXPECT_FALSE(job.HasRawData);
  EXPECT_EQ(job.Caption, "bad.TSM");
  // Save goes to Save As, offering the text entry only; cancelling it
  // leaves the file as it was.
  prompts.saveChoices.push_back(std::nullopt);
  SaveJob(job, prompts);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].kinds, std::vector<JobFileKind>{JobFileKind::Text});
  EXPECT_EQ(test::TempDir::Read(path), bad);
}

TEST_F(TsmJobTest, MixedCaseExtensionOpensAsText) {
  const std::string path = dir.Write("m.Tsm", "line one\r\nline two\r\n");
  OpenJobFile(job, prompts, path);
  EXPECT_EQ(job.JobLines, (std::vector<std::string>{"line one", "line two"}));
  EXPECT_FALSE(job.HasRawData);
  EXPECT_EQ(job.Caption, "m.Tsm");
}

TEST_F(TsmJobTest, DecoderSettingsOutliveTheFile) {
  OpenJobFile(job, prompts, dir.Write("lsb.TSM", InstBlock("VXR586") + UnitBlock(1, 2)));
  EXPECT_EQ(job.RawSettings.byteOrder, ByteOrder::LsbFirst);
  // A file without INST or UNIT of its own is read in what the last one left.
  OpenJobFile(job, prompts, dir.Write("next.TSM", InstBlock("OTHER") + Dist("P", ByteOrder::LsbFirst)));
  ASSERT_EQ(job.JobLines.size(), 2u);
  EXPECT_EQ(job.JobLines[1], "DIST: P,4.92,5715.588,1500.000,405.04");
}

// --- the listing written straight from the file's bytes ---------------------------

// Blocks of every kind in both byte orders, units switched half way, a
// name holding a line break, blocks of unknown kinds, repeated `times` times.
std::string EveryKindStream(int times) {
  std::string stream = InstBlock("QLM239");
  for (int i = 0; i < times; ++i) {
    const auto o = ByteOrder::LsbFirst;
    const std::string name = "N" + std::to_string(i % 1000);
    stream += UnitBlock(static_cast<std::uint8_t>(i % 3), static_cast<std::uint8_t>(i % 4), o);
    stream += RawBlock(RawBlockKind::Stn, o).Name(name).Code("TREE").LengthA(1.6f)
                  .C(1, i, 123).C(2, -i, -5).C(3, 0, -7);
    stream += RawBlock(RawBlockKind::Bs, o).Name(name).C(1, 10, 1);
    stream += Dist(name, o);
    stream += RawBlock(RawBlockKind::Ang, o).Name("A\r\nB").AngleA(1).AngleB(1295999);
    stream += RawBlock(RawBlockKind::Bkb, o).Name("BKB").Code("12345678\x01").AngleA(7);
    stream += RawBlock(RawBlockKind::Crd, o).Name(name).C(1, 1, 1);
    stream += RawBlock(RawBlockKind::Pt, o).Name(name).P(1, 2, 3).P(3, -1, 999);
    stream += RawBlock(RawBlockKind::Job).Name("JOB\n");
    stream += RawBlock(static_cast<std::uint8_t>(0x07 + i % 100)).Name("??");
    if (i % 50 == 0) stream += InstBlock(i % 100 ? "VXR6400" : "OTHER");
  }
  return stream;
}

struct ListingFileCase {
  const char* what;
  int times;
};

class TsmListingFile : public ::testing::TestWithParam<ListingFileCase> {};

// The same bytes as Open's lines saved as a text file, also when the text
// is written in several pieces; the decoder settings end the same way.
TEST_P(TsmListingFile, EqualsTheOpenedListingSavedAsText) {
  const std::string stream = EveryKindStream(GetParam().times);
  Job job;
  ASSERT_TRUE(LoadTsmBytes(job, stream));
  test::TempDir dir;
  RawDecoderSettings settings;
  WriteTsmListingFile(dir.File("list.txt"), stream, settings);
  EXPECT_EQ(test::TempDir::Read(dir.File("list.txt")), JoinLinesCrLf(job.JobLines));
  EXPECT_EQ(settings.byteOrder, job.RawSettings.byteOrder);
  EXPECT_EQ(settings.distanceUnit, job.RawSettings.distanceUnit);
  EXPECT_EQ(settings.angleUnit, job.RawSettings.angleUnit);

  // Read from the file piece by piece: the same bytes.
  RawDecoderSettings streamed;
  EXPECT_EQ(WriteTsmListingFileFrom(dir.File("streamed.txt"), dir.Write("raw.TSM", stream), streamed),
            TsmCheck::Accepted);
  EXPECT_EQ(test::TempDir::Read(dir.File("streamed.txt")), JoinLinesCrLf(job.JobLines));
  EXPECT_EQ(streamed.byteOrder, job.RawSettings.byteOrder);
  EXPECT_EQ(streamed.angleUnit, job.RawSettings.angleUnit);

  RawDecoderSettings skimmed;
  TakeRawStreamSettings(stream, skimmed);
  EXPECT_EQ(skimmed.byteOrder, job.RawSettings.byteOrder);
  EXPECT_EQ(skimmed.distanceUnit, job.RawSettings.distanceUnit);
  EXPECT_EQ(skimmed.angleUnit, job.RawSettings.angleUnit);
}

INSTANTIATE_TEST_SUITE_P(Streams, TsmListingFile,
                         ::testing::Values(ListingFileCase{"Empty", 0}, ListingFileCase{"Few", 3},
                                           // well over one piece of output
                                           ListingFileCase{"ManyPieces", 6000}),
                         [](const ::testing::TestParamInfo<ListingFileCase>& p) {
                           return std::string(p.param.what);
                         });

// A file the check refuses, read piece by piece, leaves no listing: also
// when the fault only shows at its end, after pieces were decoded.
TEST(TsmListingFile, ARefusedFileReadInPiecesWritesNothing) {
  const std::string many = EveryKindStream(6000);
  struct Case {
    const char* what;
    std::string bytes;
    TsmCheck check;
  };
  for (const Case& c : {
           Case{"one byte too many at the end", many + "x", TsmCheck::SizeNotWholeBlocks},
           Case{"no INST block first", many.substr(kRawBlockSize), TsmCheck::FirstBlockNotInst},
           Case{"neither", many.substr(kRawBlockSize) + "x", TsmCheck::SizeNotWholeBlocks},
       }) {
    test::TempDir dir;
    RawDecoderSettings settings;
    EXPECT_EQ(WriteTsmListingFileFrom(dir.File("list.txt"), dir.Write("raw.TSM", c.bytes), settings), c.check)
        << c.what;
    EXPECT_EQ(CheckTsmBytes(c.bytes), c.check) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.File("list.txt"))) << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << c.what;
  }
}

TEST(TsmListingFile, UnwritableTargetThrowsFileError) {
  test::TempDir dir;
  RawDecoderSettings settings;
  EXPECT_THROW(WriteTsmListingFile(dir.File("no/such/folder/list.txt"), SampleTsm(), settings),
               FileError);
}

TEST(TsmListingFile, TakingOverTheBytesKeepsThemAsTheStream) {
  Job job;
  std::string bytes = SampleTsm();
  ASSERT_TRUE(LoadTsmBytes(job, std::move(bytes)));
  EXPECT_EQ(job.RawStream, SampleTsm());
  EXPECT_EQ(job.JobLines, kSampleListing);
}

}  // namespace
}  // namespace ostrel
