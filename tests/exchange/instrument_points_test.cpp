#include "exchange/instrument_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/line_file.h"
#include "base/point_record_line.h"
#include "exchange/data_format.h"

namespace ostrel {
namespace {

std::string DataFile(const std::string& name) {
  return ReadFileBytes(std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name);
}

std::vector<std::string> FixturePoints() {
  return NormalisePointLines(SplitLines(DataFile("points.BDT")));
}

std::string Point(std::string_view n, std::string_view e = "0", std::string_view z = "0") {
  return BuildPointRecordLine("P", "", n, e, z);
}

// The expected files were written by hand from the published word and
// record layouts (points.gsi: 11, 71, 81 E, 82 N, 83 Z; points.sdr: the
// 00NM header and 08KI records in the SDR33 columns).
TEST(InstrumentPoints, Gsi16FileOfTheFixtureJob) {
  EXPECT_EQ(BuildGsi16File(FixturePoints()), DataFile("points.gsi"));
}

TEST(InstrumentPoints, Sdr33FileOfTheFixtureJob) {
  EXPECT_EQ(BuildSdr33File(FixturePoints(), "18-DEC-26 07:40"), DataFile("points.sdr"));
}

TEST(InstrumentPoints, Sdr33HeaderPutsTheUnitsAtColumns41To46) {
  const std::string header = Sdr33Header("01-JAN-27 00:00");
  ASSERT_EQ(header.size(), 46u);
  EXPECT_EQ(header.substr(0, 4), "00NM");
  EXPECT_EQ(header.substr(24, 16), "01-JAN-27 00:00 ");
  // Degrees, metres, mmHg, Celsius, N E Z, unused.
  EXPECT_EQ(header.substr(40), "111111");
  // The stamp of the present time has the same shape.
  const std::string now = Sdr33StampNow();
  ASSERT_EQ(now.size(), 15u) << now;
  EXPECT_EQ(now[2], '-');
  EXPECT_EQ(now[6], '-');
  EXPECT_EQ(now[12], ':');
}

// The units digit is the coarsest that holds every decimal of the text;
// past the hundredth of a millimetre the value is rounded half away from
// zero. The N word (82) of a point with that northing.
struct Gsi16NumberCase {
  const char* label;
  const char* n;
  const char* word;
};

class Gsi16NumberTest : public testing::TestWithParam<Gsi16NumberCase> {};

TEST_P(Gsi16NumberTest, NorthingWord) {
  const Gsi16NumberCase& c = GetParam();
  const std::string block = FormatGsi16Block(Point(c.n));
  const std::size_t at = block.find(" 82");
  ASSERT_NE(at, std::string::npos) << block;
  EXPECT_EQ(block.substr(at + 1, 24), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    Words, Gsi16NumberTest,
    testing::Values(
        Gsi16NumberCase{"whole", "10", "82..10+0000000000010000 "},
        Gsi16NumberCase{"one_decimal", "1.5", "82..10+0000000000001500 "},
        Gsi16NumberCase{"millimetres", "3512345.678", "82..10+0000003512345678 "},
        Gsi16NumberCase{"tenths_of_mm", "1.2345", "82..16+0000000000012345 "},
        Gsi16NumberCase{"hundredths_of_mm", "1.23456", "82..18+0000000000123456 "},
        Gsi16NumberCase{"rounded_up", "1.234565", "82..18+0000000000123457 "},
        Gsi16NumberCase{"rounded_down", "-1.234564", "82..18-0000000000123456 "},
        Gsi16NumberCase{"carry_through_nines", "0.999995", "82..18+0000000000100000 "},
        Gsi16NumberCase{"tiny_is_plus_zero", "-0.000004", "82..18+0000000000000000 "},
        Gsi16NumberCase{"negative_zero", "-0.000", "82..10+0000000000000000 "},
        Gsi16NumberCase{"plus_sign", "+2.5", "82..10+0000000000002500 "},
        Gsi16NumberCase{"exponent", "2.5E-2", "82..10+0000000000000025 "},
        Gsi16NumberCase{"big_exponent", "1E12", "82..10+1000000000000000 "},
        Gsi16NumberCase{"point_first", ".5", "82..10+0000000000000500 "},
        Gsi16NumberCase{"point_last", "7.", "82..10+0000000000007000 "}),
    [](const testing::TestParamInfo<Gsi16NumberCase>& p) { return std::string(p.param.label); });

// What each format can hold: numbers (an empty Z is 0), within 16 data
// digits (GSI-16, in millimetres or finer) or 16 bytes of text (SDR33).
struct FitCase {
  const char* label;
  const char* n;
  const char* e;
  const char* z;
  bool gsi16;
  bool sdr33;
};

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, Fits) {
  const FitCase& c = GetParam();
  const std::string line = Point(c.n, c.e, c.z);
  EXPECT_EQ(FitsGsi16(line), c.gsi16);
  EXPECT_EQ(FitsSdr33(line), c.sdr33);
  EXPECT_EQ(FormatCanWrite(ExportFormat::Gsi16, line), c.gsi16);
  EXPECT_EQ(FormatCanWrite(ExportFormat::Sdr33, line), c.sdr33);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FitTest,
    testing::Values(FitCase{"survey_coordinates", "3512345.678", "512345.678", "-12.5", true, true},
                    FitCase{"empty_z", "1", "2", "", true, true},
                    FitCase{"text", "abc", "2", "3", false, false},
                    FitCase{"comma", "1,5", "2", "3", false, false},
                    FitCase{"text_z", "1", "2", "x", false, false},
                    FitCase{"infinite", "1E999", "2", "3", false, false},
                    // 10^15 mm is 16 digits; 10^16 mm is 17.
                    FitCase{"largest_gsi", "1E12", "2", "3", true, false},
                    FitCase{"too_large_for_gsi", "1E13", "2", "3", false, false},
                    // "100000000000.000" is 16 bytes; a sign makes 17.
                    FitCase{"largest_sdr", "1E11", "2", "3", true, true},
                    FitCase{"negative_too_long_for_sdr", "-1E11", "2", "3", true, false}),
    [](const testing::TestParamInfo<FitCase>& p) { return std::string(p.param.label); });

TEST(InstrumentPoints, Sdr33NumbersKeepTheirDecimals) {
  const std::string record =
      FormatSdr33Record(BuildPointRecordLine("7", "", "1.23456789", "-2.5E-1", "1E3"));
  EXPECT_EQ(record.substr(20, 48), "1.23456789      -0.250          1000.000        ");
}

// Names and codes go out as ASCII: a blank would end a GSI word, and GBK is
// shown by neither maker's instrument. One '_' per character.
struct TextCase {
  const char* label;
  std::string gbk;
  std::string ascii;
};

class InstrumentTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(InstrumentTextTest, Converts) { EXPECT_EQ(InstrumentText(GetParam().gbk), GetParam().ascii); }

INSTANTIATE_TEST_SUITE_P(
    Texts, InstrumentTextTest,
    testing::Values(TextCase{"ascii_kept", "P-1.a/#~!", "P-1.a/#~!"},
                    TextCase{"chinese", "\xBF\xD8\xD6\xC6" "1", "__1"},
                    // A trail byte in the ASCII range is still part of its character.
                    TextCase{"trail_byte_below_0x80", "\x81\x40" "A", "_A"},
                    TextCase{"blank_and_tab", "A 1\tB", "A_1_B"},
                    TextCase{"lead_byte_at_end", "A\x81", "A_"},
                    TextCase{"delete_byte", "A\x7F", "A_"}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.label); });

TEST(InstrumentPoints, EmptyCodeLeavesOutTheRemarkWord) {
  EXPECT_EQ(FormatGsi16Block(BuildPointRecordLine("1", "", "1", "2", "3")).find("71...."),
            std::string::npos);
  EXPECT_NE(FormatGsi16Block(BuildPointRecordLine("1", "TREE", "1", "2", "3"))
                .find(" 71....+000000000000TREE "),
            std::string::npos);
}

}  // namespace
}  // namespace ostrel
