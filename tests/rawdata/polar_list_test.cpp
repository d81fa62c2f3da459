/*
 * Checks the text of single station and distance lines, and the grouped list that is built from a
 * whole stream of 42-byte blocks. Small helpers make one block each with fixed readings, and
 * matching line helpers hold the text those readings must give, so a table case can name blocks
 * and lines side by side. Table cases pin the order of lines and the group matching. A plain
 * second implementation of the list then has to agree with the builder on random streams.
 */
#include "rawdata/polar_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "rawdata/raw_block_builder.h"

namespace ostrel {
namespace {

using test::InstBlock;
using test::RawBlock;
using test::UnitBlock;

std::string Stn(std::string_view name, std::uint8_t group, ByteOrder o = ByteOrder::MsbFirst) {
  return RawBlock(RawBlockKind::Stn, o).Name(name).LengthA(1.5f).C(1, 100, 1).C(2, 200, 2)
      .C(3, 10, 3).Group(group);
}
// Coordinate 3 is 0 and -5 thousandths, which must come out as -0.005: the minus sign has no
// non-zero whole part to ride on.
std::string Bs(std::string_view name, std::uint8_t group, ByteOrder o = ByteOrder::MsbFirst) {
  return RawBlock(RawBlockKind::Bs, o).Name(name).Code("BK").LengthA(1.25f).C(1, 50, 0)
      .C(2, 60, 0).C(3, 0, -5).Group(group);
}
// AngleB is 1234567 seconds: 342 whole degrees take 1231200, and the remaining 3367 seconds are 56
// minutes 7 seconds, hence 342.5607. AngleA is 324000 / 3600 = 90 degrees.
std::string Dist(std::string_view name, std::uint8_t group, ByteOrder o = ByteOrder::MsbFirst) {
  return RawBlock(RawBlockKind::Dist, o).Name(name).LengthA(1.5f).LengthB(123.456f)
      .AngleA(324000).AngleB(1234567).Group(group);
}
std::string Kind(RawBlockKind kind, std::string_view name, std::uint8_t group) {
  return RawBlock(kind).Name(name).Group(group);
}

std::string Join(const std::vector<std::string>& blocks) {
  std::string stream;
  for (const auto& b : blocks) stream += b;
  return stream;
}

std::vector<std::string> Build(const std::string& stream, const RawDecoderSettings& s = {}) {
  std::vector<std::string> list;
  BuildPolarList(stream, s, list);
  return list;
}

// The station and DIST lines of the helpers above, in metres and DMS.
std::string StnLine(std::string_view name) { return std::string(name) + ",1.500,200.002,100.001,10.003"; }
std::string BsLine(std::string_view name) { return std::string(name) + ",1.250,60.000,50.000,-0.005,BK"; }
std::string DistLine(std::string_view name) {
  return std::string(name) + ",1.500,123.456,342.5607,90.0000";
}

TEST(PolarLineTest, StationLineGivesCoordinateTwoFirst) {
  RawDecoderSettings s;
  EXPECT_EQ(FormatPolarStationLine(Stn("S1", 0), s), "S1,1.500,200.002,100.001,10.003");
  EXPECT_EQ(FormatPolarStationLine(Bs("B1", 0), s), "B1,1.250,60.000,50.000,-0.005,BK");
}

TEST(PolarLineTest, DistLineGivesBothLengthsBeforeTheAngles) {
  RawDecoderSettings s;
  EXPECT_EQ(FormatPolarDistLine(Dist("P1", 0), s), "P1,1.500,123.456,342.5607,90.0000");
  std::string withCode = Dist("P1", 0);
  // Writes two bytes straight into the code field, which starts at offset 10 after the kind byte
  // and the nine-byte name; the length stays 42.
  withCode.replace(10, 2, "K9");
  EXPECT_EQ(FormatPolarDistLine(withCode, s),
            "P1,1.500,123.456,342.5607,90.0000,K9");
}

TEST(PolarLineTest, BothByteOrdersAndAllUnits) {
  for (ByteOrder o : {ByteOrder::MsbFirst, ByteOrder::LsbFirst}) {
    RawDecoderSettings s;
    s.byteOrder = o;
    s.distanceUnit = 2;
    s.angleUnit = 1;
    EXPECT_EQ(FormatPolarDistLine(Dist("P1", 0, o), s), "P1,4.92,405.04,381.0392,100.0000");
    EXPECT_EQ(FormatPolarStationLine(Stn("S1", 0, o), s), "S1,4.92,656.17,328.09,32.82");
    s.distanceUnit = 1;
    s.angleUnit = 2;
    EXPECT_EQ(FormatPolarDistLine(Dist("P1", 0, o), s), "P1,4.92,405.04,5715.588,1500.000");
  }
}

// One stream and the exact lines it must give; `what` also becomes the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct ListCase {
  const char* what;
  std::vector<std::string> blocks;
  std::vector<std::string> lines;
};

class PolarListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PolarListTest, Lines) {
  EXPECT_EQ(Build(Join(GetParam().blocks)), GetParam().lines);
}

// In ScanWrapsToTheStart the station is block 2 of 0 to 3, so the scan visits 3, 0, 1: P1 comes
// before P0, and B0, met last, still moves up behind the station. In
// SharedGroupListedUnderBothStations P1 appears twice, because a station neither ends the scan nor
// claims a block. GroupByteComparedWhole sets 0x80 against 0x00 and 0xFF, so a comparison that
// dropped the top bit would list P1 as well.
INSTANTIATE_TEST_SUITE_P(
    Streams, PolarListTest,
    ::testing::Values(
        ListCase{"Empty", {}, {}},
        ListCase{"NoStation", {InstBlock("X"), Bs("B", 1), Dist("P1", 1)}, {}},
        ListCase{"TwoStations",
                 {InstBlock("X"), RawBlock(RawBlockKind::Job).Name("J"), UnitBlock(0, 0),
                  Stn("S1", 1), Bs("B1", 1), Dist("P1", 1), Dist("P2", 1), Stn("S2", 2),
                  Bs("B2", 2), Dist("P3", 2)},
                 {StnLine("S1"), BsLine("B1"), DistLine("P1"), DistLine("P2"), "", StnLine("S2"),
                  BsLine("B2"), DistLine("P3")}},
        ListCase{"LaterBacksightComesFirst",
                 {Stn("S", 7), Dist("P1", 7), Bs("B1", 7), Dist("P2", 7), Bs("B2", 7)},
                 {StnLine("S"), BsLine("B2"), BsLine("B1"), DistLine("P1"), DistLine("P2")}},
        ListCase{"ScanWrapsToTheStart",
                 {Dist("P0", 3), Bs("B0", 3), Stn("S", 3), Dist("P1", 3)},
                 {StnLine("S"), BsLine("B0"), DistLine("P1"), DistLine("P0")}},
        ListCase{"SharedGroupListedUnderBothStations",
                 {Stn("S1", 4), Dist("P1", 4), Stn("S2", 4), Dist("P2", 9)},
                 {StnLine("S1"), DistLine("P1"), "", StnLine("S2"), DistLine("P1")}},
        ListCase{"OtherKindsNeverListed",
                 {Stn("S", 0), Kind(RawBlockKind::Ang, "A", 0), Kind(RawBlockKind::Bkb, "K", 0),
                  Kind(RawBlockKind::Crd, "C", 0), Kind(RawBlockKind::Pt, "T", 0),
                  Kind(static_cast<RawBlockKind>(0x07), "U", 0), Dist("P", 0)},
                 {StnLine("S"), DistLine("P")}},
        ListCase{"StationAlone", {Stn("S", 0)}, {StnLine("S")}},
        ListCase{"GroupByteComparedWhole",
                 {Stn("S", 0x80), Dist("P1", 0x00), Dist("P2", 0x80), Dist("P3", 0xFF)},
                 {StnLine("S"), DistLine("P2")}}),
    [](const ::testing::TestParamInfo<ListCase>& p) { return std::string(p.param.what); });

TEST(PolarListTest, BytesAfterTheLastWholeBlockAreIgnored) {
  // The tail is one byte short of a block. Its bytes are all 0x01, the kind byte of DIST and also
  // the group in use, so reading it as a block would add a line.
  const std::string stream = Join({Stn("S", 1), Dist("P", 1)}) + std::string(41, '\x01');
  EXPECT_EQ(Build(stream), (std::vector<std::string>{StnLine("S"), DistLine("P")}));
}

TEST(PolarListTest, AppendsToAListThatHoldsLines) {
  std::vector<std::string> list{"x"};
  BuildPolarList(Stn("S", 1), RawDecoderSettings{}, list);
  EXPECT_EQ(list, (std::vector<std::string>{"x", "", StnLine("S")}));
}

TEST(PolarListTest, ShowsEveryLineInTheUnitsTheLastDecodingLeft) {
  const std::string stream = Join({InstBlock("X"), UnitBlock(0, 0), Stn("S", 1), UnitBlock(1, 0),
                                   Dist("P", 1)});
  RawDecoderSettings s;
  std::vector<std::string> listing;
  for (std::size_t at = 0; at < stream.size(); at += kRawBlockSize) {
    DecodeRawBlock(std::string_view(stream).substr(at, kRawBlockSize), s, listing);
  }
  ASSERT_EQ(listing.size(), 7u);
  EXPECT_EQ(listing[3], "STN:  S,1.500,100.001,200.002,10.003");  // metres
  EXPECT_EQ(listing[6], "DIST: P,4.92,342.5607,90.0000,405.04");  // feet
  // `s` now holds feet from the second UNIT block. The builder applies it to the station as well,
  // which the listing showed in metres, and the UNIT blocks in the stream do not switch it back.
  EXPECT_EQ(Build(stream, s),
            (std::vector<std::string>{"S,4.92,656.17,328.09,32.82", "P,4.92,405.04,342.5607,90.0000"}));
}

// The list exactly as its definition reads: for each station, scan every
// other block in wrap-around order, moving each backsight to just after the
// station. Slow but plain; the real builder must give the same lines.
std::vector<std::string> ReferencePolarList(const std::string& stream,
                                            const RawDecoderSettings& s) {
  std::vector<std::string> list;
  const std::size_t n = stream.size() / kRawBlockSize;
  auto block = [&](std::size_t i) { return std::string_view(stream).substr(i * 42, 42); };
  for (std::size_t i = 0; i < n; ++i) {
    if (RawKindByte(block(i)) != 0x03) continue;
    if (!list.empty()) list.emplace_back();
    list.push_back(FormatPolarStationLine(block(i), s));
    const std::size_t pos = list.size() - 1;
    for (std::size_t j = 1; j < n; ++j) {
      std::size_t k = i + j;
      // i + j is below 2n, so one subtraction brings it back into range; j runs from 1 to n - 1,
      // which leaves out the station itself.
      if (k >= n) k -= n;
      if (RawGroupByte(block(k)) != RawGroupByte(block(i))) continue;
      if (RawKindByte(block(k)) == 0x06) {
        list.push_back(FormatPolarStationLine(block(k), s));
        // The new line is last; the rotation moves it to pos + 1 and shifts the rest down by one:
        // S, P1, B1 becomes S, B1, P1. Directly after the station the range has one element and
        // nothing moves.
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(pos) + 1, list.end() - 1, list.end());
      } else if (RawKindByte(block(k)) == 0x01) {
        list.push_back(FormatPolarDistLine(block(k), s));
      }
    }
  }
  return list;
}

TEST(PolarListTest, AgreesWithTheDefinitionOnMixedStreams) {
  std::mt19937 random(20261215);
  const RawBlockKind kinds[] = {RawBlockKind::Stn, RawBlockKind::Bs,  RawBlockKind::Dist,
                                RawBlockKind::Dist, RawBlockKind::Ang, RawBlockKind::Crd};
  for (int round = 0; round < 200; ++round) {
    const int blocks = static_cast<int>(random() % 30);
    std::string stream;
    for (int b = 0; b < blocks; ++b) {
      const RawBlockKind kind = kinds[random() % std::size(kinds)];
      // Names are unique within a stream and only three groups occur, so stations can share blocks
      // and a misplaced line cannot pass for another.
      const std::string name = "N" + std::to_string(b);
      stream += RawBlock(kind).Name(name).Group(static_cast<std::uint8_t>(random() % 3))
                    .LengthA(static_cast<float>(b));
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(Build(stream), ReferencePolarList(stream, RawDecoderSettings{}));
  }
}

}  // namespace
}  // namespace ostrel
