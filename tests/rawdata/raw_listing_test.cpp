/*
 * Checks the text that decoding one raw block appends to a list, and what the block leaves behind
 * in the settings. The settings object carries the state: an INST block may change its byte order,
 * a UNIT block its units, and later blocks are read and printed under them, so the order of blocks
 * matters. Tables pair blocks with their exact lines, and the tables for single lines and UNIT
 * blocks run in both byte orders. The closing tests cover unknown kinds, random contents, wrong
 * block lengths and non-finite lengths, where a bad block must not stop the ones after it.
 */
#include "rawdata/raw_listing.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "rawdata/raw_block_builder.h"

namespace ostrel {
namespace {

using test::InstBlock;
using test::RawBlock;
using test::UnitBlock;
using test::UnitFields;

// Feeds all blocks through one settings object, so INST and UNIT blocks act on those after them;
// the caller's `s` holds the final state.
std::vector<std::string> Decode(const std::vector<std::string>& blocks, RawDecoderSettings& s) {
  std::vector<std::string> lines;
  for (const std::string& b : blocks) DecodeRawBlock(b, s, lines);
  return lines;
}

// --- one line per kind, in both byte orders --------------------------------

struct LineCase {
  const char* what;
  // A function rather than finished bytes, because the same block is built once per byte order.
  // Captureless lambdas convert to this pointer; the ones below spell out `-> std::string`, since
  // the deduced return type would be RawBlock.
  std::string (*block)(ByteOrder);
  const char* line;
};

std::string DistBlock(ByteOrder o) {
  return RawBlock(RawBlockKind::Dist, o).Name("P1").LengthA(1.5f).LengthB(123.456f)
      .AngleA(324000).AngleB(1234567);
}

const LineCase kLineCases[] = {
    {"Dist", DistBlock, "DIST: P1,1.500,342.5607,90.0000,123.456"},
    {"DistWithCode",
     [](ByteOrder o) -> std::string {
       return RawBlock(RawBlockKind::Dist, o).Name("P1").Code("K9").LengthA(1.5f)
           .LengthB(123.456f).AngleA(324000).AngleB(1234567);
     },
     "DIST: P1,1.500,342.5607,90.0000,123.456,K9"},
    {"AngGivesAngleBFirstAndNoLengthB",
     [](ByteOrder o) -> std::string {
       // LengthB is set to 9 and must not appear. 7200 seconds (AngleB) print as 2.0000 ahead of
       // 3600 as 1.0000; the BKB case below holds the same angles and prints them the other way
       // round.
       return RawBlock(RawBlockKind::Ang, o).Name("A7").LengthA(2.0f).LengthB(9.0f)
           .AngleA(3600).AngleB(7200);
     },
     "ANG:  A7,2.000,2.0000,1.0000"},
    {"BkbGivesAngleAFirst",
     [](ByteOrder o) -> std::string {
       return RawBlock(RawBlockKind::Bkb, o).Name("B1").Code("CD").LengthA(2.0f).LengthB(9.0f)
           .AngleA(3600).AngleB(7200);
     },
     "BKB:  B1,2.000,1.0000,2.0000,CD"},
    {"Crd",
     [](ByteOrder o) -> std::string {
       // Thousandths are zero-padded to three digits, so -2 and -20 give -2.020, and 0 with -300
       // keeps its minus sign as -0.300.
       return RawBlock(RawBlockKind::Crd, o).Name("C1").LengthA(1.25f).C(1, 100, 1).C(2, -2, -20)
           .C(3, 0, -300);
     },
     "CRD:  C1,1.250,100.001,-2.020,-0.300"},
    {"Stn",
     [](ByteOrder o) -> std::string {
       // Coordinates keep the order 1, 2, 3 here, while the polar list puts coordinate 2 first.
       return RawBlock(RawBlockKind::Stn, o).Name("S1").Code("ST").LengthA(1.6f).C(1, 5000, 0)
           .C(2, 3000, 500).C(3, 100, 25);
     },
     "STN:  S1,1.600,5000.000,3000.500,100.025,ST"},
    {"BsLabelHasFiveBytes",
     [](ByteOrder o) -> std::string {
       return RawBlock(RawBlockKind::Bs, o).Name("BK").LengthA(1.7f).C(1, 1, 1).C(2, 2, 2)
           .C(3, 3, 3);
     },
     "BS:  BK,1.700,1.001,2.002,3.003"},
    {"PtNeverShowsACode",
     [](ByteOrder o) -> std::string {
       // PT takes its coordinates from a separate start offset (P, not C) and has no length in its
       // line. The code bytes are filled to show that they are ignored.
       return RawBlock(RawBlockKind::Pt, o).Name("PT9").Code("XYZ").P(1, 10, 1).P(2, 20, 2)
           .P(3, 30, 3);
     },
     "PT:   PT9,10.001,20.002,30.003"},
    {"NameFillsAllNineBytes",
     [](ByteOrder o) -> std::string {
       // With nine characters there is no NUL between name and code, so each field must end at its
       // width.
       return RawBlock(RawBlockKind::Ang, o).Name("ABCDEFGHI").Code("123456789");
     },
     "ANG:  ABCDEFGHI,0.000,0.0000,0.0000,123456789"},
    {"NameEndsAtFirstNulAndKeepsOtherBytes",
     [](ByteOrder o) -> std::string {
       // GBK bytes of a Chinese name pass unchanged; bytes after a NUL are
       // not part of the name.
       return RawBlock(RawBlockKind::Ang, o).Name(std::string("\xB5\xE3 1\0ZZ", 7));
     },
     "ANG:  \xB5\xE3 1,0.000,0.0000,0.0000"},
    // CR and LF in a name or code become blanks: a saved listing keeps the
    // block on one line.
    {"LineBreakInNameAndCodeBecomesBlanks",
     [](ByteOrder o) -> std::string {
       return RawBlock(RawBlockKind::Ang, o).Name("A\r\nB").Code("\nK\r");
     },
     "ANG:  A  B,0.000,0.0000,0.0000, K "},
    {"LineBreakInJobNameBecomesABlank",
     [](ByteOrder o) -> std::string { return RawBlock(RawBlockKind::Job, o).Text(1, 8, "J\r1\n2"); },
     "JOB:  J 1 2"},
    {"CodeEmptyWhenItsFirstByteIsNul",
     [](ByteOrder o) -> std::string {
       // The explicit length 3 keeps the leading NUL, at which a plain literal would end; X and Y
       // after it must not show as a code.
       return RawBlock(RawBlockKind::Ang, o).Name("N").Code(std::string("\0XY", 3));
     },
     "ANG:  N,0.000,0.0000,0.0000"},
    {"Job",
     [](ByteOrder o) -> std::string {
       // Eight characters fill the job field; blanks and the tab are trimmed at both ends, and the
       // x bytes from offset 9 on lie outside it.
       return RawBlock(RawBlockKind::Job, o).Text(1, 8, " JOB12\t ").Text(9, 5, "xxxxx");
     },
     "JOB:  JOB12"},
};

struct LineParam {
  LineCase c;
  ByteOrder order;
};

class BlockLineTest : public ::testing::TestWithParam<LineParam> {};

TEST_P(BlockLineTest, LineInTheBlocksByteOrder) {
  const LineParam& p = GetParam();
  RawDecoderSettings s;
  s.byteOrder = p.order;
  std::vector<std::string> lines;
  DecodeRawBlock(p.c.block(p.order), s, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], p.c.line);
  EXPECT_EQ(s.byteOrder, p.order);
  EXPECT_EQ(s.distanceUnit, 0);
  EXPECT_EQ(s.angleUnit, 0);
}

// Crosses every case with both orders. The suffix added by the name generator keeps the 28 names
// unique, as gtest requires.
std::vector<LineParam> AllLineParams() {
  std::vector<LineParam> params;
  for (ByteOrder o : {ByteOrder::MsbFirst, ByteOrder::LsbFirst}) {
    for (const LineCase& c : kLineCases) params.push_back({c, o});
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlockLineTest, ::testing::ValuesIn(AllLineParams()),
                         [](const ::testing::TestParamInfo<LineParam>& p) {
                           return std::string(p.param.c.what) +
                                  (p.param.order == ByteOrder::MsbFirst ? "_Msb" : "_Lsb");
                         });

// --- the units in force shape every later line ------------------------------

struct UnitCase {
  int distance;
  int angle;
  const char* dist;  // the DIST line of DistBlock
  const char* stn;
};

class UnitsInLinesTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitsInLinesTest, DistAndStationLines) {
  const UnitCase& c = GetParam();
  RawDecoderSettings s;
  s.distanceUnit = c.distance;
  s.angleUnit = c.angle;
  // 1000 m is long enough to tell the two feet apart at two decimals: 3280.84 international
  // against 3280.83 US survey. The third coordinate, -0.005 m, is -0.0164 ft and must print as
  // -0.02 with its sign.
  const std::string stn = RawBlock(RawBlockKind::Stn).Name("S").LengthA(1000.0f).C(1, 1000, 0)
                              .C(2, -12, -345).C(3, 0, -5);
  const auto lines = Decode({DistBlock(ByteOrder::MsbFirst), stn}, s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], c.dist);
  EXPECT_EQ(lines[1], c.stn);
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitsInLinesTest,
    ::testing::Values(
        UnitCase{0, 0, "DIST: P1,1.500,342.5607,90.0000,123.456",
                 "STN:  S,1000.000,1000.000,-12.345,-0.005"},
        UnitCase{1, 1, "DIST: P1,4.92,381.0392,100.0000,405.04",
                 "STN:  S,3280.84,3280.84,-40.50,-0.02"},
        UnitCase{2, 2, "DIST: P1,4.92,5715.588,1500.000,405.04",
                 "STN:  S,3280.83,3280.83,-40.50,-0.02"}));

// --- UNIT blocks --------------------------------------------------------------

struct UnitBlockCase {
  const char* what;
  UnitFields fields;
  // Units in force before the block; they matter when its codes are out of range and the old ones
  // stay.
  int distanceBefore, angleBefore;
  const char* unitLine;
  const char* edmLine;
  int distanceAfter, angleAfter;
};

// Positional, in the member order of UnitFields. signedByte comes before codeByte here, but the
// EDM line prints codeByte first: Plain passes -7, 2 and expects 2,-7.
UnitFields Fields(std::uint8_t d, std::uint8_t a, std::uint8_t t, std::uint8_t p,
                  std::int16_t temperature, std::int16_t pressure, std::int16_t shortValue,
                  std::int8_t signedByte, std::uint8_t codeByte, float factor) {
  return UnitFields{d, a, t, p, temperature, pressure, shortValue, signedByte, codeByte, factor};
}

// Temperature code 0 converts to Celsius, (68 - 32) * 5 / 9 = 20; pressure codes 0, 1 and 2 show
// 2992 as 1013 hPa, 760 mmHg and 29.92 inHg. Values still accepted include -99 and 99 for the
// signed byte, 0.98 and 1.02 for the factor. Out of range, the signed byte and code byte become 0,
// the factor 1, the temperature unit 1 and the pressure unit 2. NaN compares false with
// everything, so a check that only rejects values below or above the range would let it through.
const UnitBlockCase kUnitBlockCases[] = {
    {"Plain", Fields(0, 0, 0, 0, 68, 2992, 15, -7, 2, 1.02f), 1, 1, "UNIT: 0,0,0,0",
     "EDM:  20,1013,15,2,-7,1.020000", 0, 0},
    {"FeetAndMilWithFahrenheitAndMmHg", Fields(2, 2, 1, 1, -40, 2992, -300, 99, 0, 0.98f), 0, 0,
     "UNIT: 2,2,1,1", "EDM:  -40,760,-300,0,99,0.980000", 2, 2},
    {"InchesOfMercury", Fields(1, 1, 1, 2, 32, 2992, 0, -99, 1, 1.0f), 0, 0, "UNIT: 1,1,1,2",
     "EDM:  32,29.92,0,1,-99,1.000000", 1, 1},
    // Out-of-range unit codes keep the units in force and show them.
    {"DistanceAndAngleCodesOutOfRange", Fields(5, 200, 0, 0, 68, 2992, 0, 0, 0, 1.0f), 2, 1,
     "UNIT: 2,1,0,0", "EDM:  20,1013,0,0,0,1.000000", 2, 1},
    {"OtherFieldsOutOfRange", Fields(0, 0, 2, 255, 68, 2992, 0, -100, 3, 1.03f), 0, 0,
     "UNIT: 0,0,1,2", "EDM:  68,29.92,0,0,0,1.000000", 0, 0},
    {"FactorJustBelowRange", Fields(0, 0, 1, 2, 0, 0, 0, 100, 255, 0.97999f), 0, 0,
     "UNIT: 0,0,1,2", "EDM:  0,0.00,0,0,0,1.000000", 0, 0},
    {"FactorNaN",
     Fields(0, 0, 1, 2, 0, 0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN()), 0, 0,
     "UNIT: 0,0,1,2", "EDM:  0,0.00,0,0,0,1.000000", 0, 0},
    {"FactorInfinite",
     Fields(0, 0, 1, 2, 0, 0, 0, 0, 0, std::numeric_limits<float>::infinity()), 0, 0,
     "UNIT: 0,0,1,2", "EDM:  0,0.00,0,0,0,1.000000", 0, 0},
};

struct UnitBlockParam {
  UnitBlockCase c;
  ByteOrder order;
};

class UnitBlockTest : public ::testing::TestWithParam<UnitBlockParam> {};

TEST_P(UnitBlockTest, TwoLinesAndTheUnitsAfterwards) {
  const UnitBlockParam& p = GetParam();
  RawDecoderSettings s;
  s.byteOrder = p.order;
  s.distanceUnit = p.c.distanceBefore;
  s.angleUnit = p.c.angleBefore;
  const std::string block = UnitBlock(p.c.fields, p.order);
  std::vector<std::string> lines;
  DecodeRawBlock(block, s, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], p.c.unitLine);
  EXPECT_EQ(lines[1], p.c.edmLine);
  EXPECT_EQ(s.distanceUnit, p.c.distanceAfter);
  EXPECT_EQ(s.angleUnit, p.c.angleAfter);
  EXPECT_EQ(s.byteOrder, p.order);

  // The first call may have changed the units, so the second starts from a fresh copy of the
  // earlier state. FormatRawBlockLine returns both lines as one text joined by CR LF, where
  // DecodeRawBlock appends two entries.
  RawDecoderSettings again;
  again.byteOrder = p.order;
  again.distanceUnit = p.c.distanceBefore;
  again.angleUnit = p.c.angleBefore;
  EXPECT_EQ(FormatRawBlockLine(block, again), std::string(p.c.unitLine) + "\r\n" + p.c.edmLine);
}

std::vector<UnitBlockParam> AllUnitBlockParams() {
  std::vector<UnitBlockParam> params;
  for (ByteOrder o : {ByteOrder::MsbFirst, ByteOrder::LsbFirst}) {
    for (const UnitBlockCase& c : kUnitBlockCases) params.push_back({c, o});
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Fields, UnitBlockTest, ::testing::ValuesIn(AllUnitBlockParams()),
                         [](const ::testing::TestParamInfo<UnitBlockParam>& p) {
                           return std::string(p.param.c.what) +
                                  (p.param.order == ByteOrder::MsbFirst ? "_Msb" : "_Lsb");
                         });

// Each UNIT block adds two lines, so the three DIST lines land at 0, 3 and 6. Distance code 5 is
// out of range: the second UNIT line repeats the 2 in force.
TEST(UnitBlockTest, LaterUnitChangesLaterLinesOnly) {
  RawDecoderSettings s;
  const auto lines = Decode({DistBlock(ByteOrder::MsbFirst), UnitBlock(2, 0),
                             DistBlock(ByteOrder::MsbFirst), UnitBlock(5, 0),
                             DistBlock(ByteOrder::MsbFirst)},
                            s);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "DIST: P1,1.500,342.5607,90.0000,123.456");
  EXPECT_EQ(lines[1], "UNIT: 2,0,1,2");
  EXPECT_EQ(lines[3], "DIST: P1,4.92,342.5607,90.0000,405.04");
  EXPECT_EQ(lines[4], "UNIT: 2,0,1,2");
  EXPECT_EQ(lines[6], "DIST: P1,4.92,342.5607,90.0000,405.04");
}

// --- INST blocks and the byte order ------------------------------------------

struct InstCase {
  const char* what;
  std::string model;  // the 10-byte field as stored
  const char* shownModel;
  ByteOrder after;
};

class InstTest : public ::testing::TestWithParam<InstCase> {};

TEST_P(InstTest, ModelDecidesTheByteOrder) {
  const InstCase& c = GetParam();
  RawDecoderSettings s;
  std::vector<std::string> lines;
  // The number is cut to its 8-byte field, which then starts with two NULs and ends with a blank;
  // both kinds of padding are trimmed. The version loses its leading blank and gains the V.
  DecodeRawBlock(InstBlock(c.model, " 2.1", std::string("\0\0A1234  ", 9)), s, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string("INST: ") + c.shownModel + ",V2.1,No.A1234");
  EXPECT_EQ(s.byteOrder, c.after);
}

// The trimmed model must equal a known name exactly, with case and length counting: QLM41 and
// QLM4170 leave the order at MsbFirst. Inner blanks stay, so QLM 417 is no match either.
INSTANTIATE_TEST_SUITE_P(
    Models, InstTest,
    ::testing::Values(InstCase{"QLM417", "QLM417", "QLM417", ByteOrder::LsbFirst},
                      InstCase{"QLM239", "QLM239", "QLM239", ByteOrder::LsbFirst},
                      InstCase{"VXR512", "VXR512", "VXR512", ByteOrder::LsbFirst},
                      InstCase{"VXR586", "VXR586", "VXR586", ByteOrder::LsbFirst},
                      InstCase{"VXR6400", "VXR6400", "VXR6400", ByteOrder::LsbFirst},
                      InstCase{"ZKP", "ZK-P", "ZK-P", ByteOrder::LsbFirst},
                      InstCase{"PaddedWithBlanks", "  QLM417  ", "QLM417", ByteOrder::LsbFirst},
                      InstCase{"PaddedWithNul", std::string("\0QLM239\0\0\0", 10), "QLM239",
                               ByteOrder::LsbFirst},
                      InstCase{"LowerCase", "qlm417", "qlm417", ByteOrder::MsbFirst},
                      InstCase{"Prefix", "QLM41", "QLM41", ByteOrder::MsbFirst},
                      InstCase{"Longer", "QLM4170", "QLM4170", ByteOrder::MsbFirst},
                      InstCase{"InnerBlank", "QLM 417", "QLM 417", ByteOrder::MsbFirst},
                      InstCase{"InnerLineBreak", "QLM\r\n417", "QLM  417", ByteOrder::MsbFirst},
                      InstCase{"Other", "GTS-702", "GTS-702", ByteOrder::MsbFirst}),
    [](const ::testing::TestParamInfo<InstCase>& p) { return std::string(p.param.what); });

// LsbFirst is sticky within one settings object: a model outside the known names leaves the byte
// order alone instead of setting it back. Decoding an unrelated stream therefore needs fresh
// settings.
TEST(InstTest, NothingRestoresMsbFirst) {
  RawDecoderSettings s;
  std::vector<std::string> lines;
  DecodeRawBlock(InstBlock("ZK-P"), s, lines);
  DecodeRawBlock(InstBlock("GTS-702"), s, lines);
  EXPECT_EQ(s.byteOrder, ByteOrder::LsbFirst);
  // Numbers after the INST block are read least significant byte first.
  DecodeRawBlock(DistBlock(ByteOrder::LsbFirst), s, lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "DIST: P1,1.500,342.5607,90.0000,123.456");
}

// --- blocks that add nothing ---------------------------------------------------

TEST(UnknownKindTest, AddsNothingAndChangesNothing) {
  // 0x07 and 0x84 lie just past the two runs of known kinds, 0x00 to 0x06 and 0x81 to 0x83, and
  // 0x80 just before the second.
  for (int kind : {0x07, 0x80, 0x84, 0xA8, 0xFF}) {
    SCOPED_TRACE(kind);
    RawDecoderSettings s;
    s.distanceUnit = 1;
    // Filled like a UNIT block: must not touch the units.
    std::string block = UnitBlock(2, 2);
    block[0] = static_cast<char>(kind);
    std::vector<std::string> lines{"before"};
    DecodeRawBlock(block, s, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"before"});
    EXPECT_EQ(FormatRawBlockLine(block, s), "");
    EXPECT_EQ(s.distanceUnit, 1);
    EXPECT_EQ(s.angleUnit, 0);
  }
}

TEST(AllKindsTest, EveryKindByteWithRandomFieldsGivesItsLineCount) {
  std::mt19937 random(42);
  for (ByteOrder o : {ByteOrder::MsbFirst, ByteOrder::LsbFirst}) {
    for (int kind = 0; kind < 256; ++kind) {
      std::string block(kRawBlockSize, '\0');
      for (char& c : block) c = static_cast<char>(random());
      // Set after the random fill, which also overwrites byte 0.
      block[0] = static_cast<char>(kind);
      RawDecoderSettings s;
      s.byteOrder = o;
      std::vector<std::string> lines;
      DecodeRawBlock(block, s, lines);
      const std::size_t expected = kind <= 0x06 || kind == 0x81 || kind == 0x82 ? 1
                                   : kind == 0x83                              ? 2
                                                                               : 0;
      EXPECT_EQ(lines.size(), expected) << "kind " << kind;
      // Whatever the random unit codes are, the settings must stay within 0 to 2.
      EXPECT_LE(s.distanceUnit, 2);
      EXPECT_LE(s.angleUnit, 2);
    }
  }
}

TEST(FaultTest, AFaultyBlockAddsNothingAndTheNextStillDecodes) {
  RawDecoderSettings s;
  std::vector<std::string> lines;
  const std::string good = DistBlock(ByteOrder::MsbFirst);
  // Lengths 41, 43 and 0 are dropped without a line or an exception. FormatRawBlockLine throws
  // std::invalid_argument on the same short block, so its callers have to expect that.
  DecodeRawBlock(good.substr(0, 41), s, lines);  // cut short
  DecodeRawBlock(good + "X", s, lines);          // too long
  DecodeRawBlock("", s, lines);
  DecodeRawBlock(good, s, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "DIST: P1,1.500,342.5607,90.0000,123.456");
  EXPECT_THROW(FormatRawBlockLine(good.substr(0, 41), s), std::invalid_argument);
}

TEST(FaultTest, NonFiniteLengthStillGivesALine) {
  RawDecoderSettings s;
  std::vector<std::string> lines;
  DecodeRawBlock(RawBlock(RawBlockKind::Dist).Name("X")
                     .LengthA(std::numeric_limits<float>::quiet_NaN())
                     .LengthB(-std::numeric_limits<float>::infinity())
                     .Bytes(),
                 s, lines);
  DecodeRawBlock(DistBlock(ByteOrder::MsbFirst), s, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DIST: X,NAN,0.0000,0.0000,-INF");
}

TEST(DecodeTest, BlockBytesAreLeftAsTheyWere) {
  RawDecoderSettings s;
  const std::string block = UnitBlock(1, 1);
  std::string copy = block;
  std::vector<std::string> lines;
  DecodeRawBlock(copy, s, lines);
  EXPECT_EQ(copy, block);
}

}  // namespace
}  // namespace ostrel
