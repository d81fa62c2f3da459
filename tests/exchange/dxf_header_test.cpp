#include "exchange/dxf_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "exchange/data_format.h"

namespace ostrel {
namespace {

std::string Point(std::string_view name, std::string_view n, std::string_view e,
                  std::string_view z) {
  return BuildPointRecordLine(name, "", n, e, z);
}

TEST(DxfHeader, OnePointFileLaidOutInFull) {
  EXPECT_EQ(BuildDxfWithHeader({Point("P1", "100.000", "200.000", "5.000")}),
            "0\r\nSECTION\r\n2\r\nHEADER\r\n"
            "9\r\n$ACADVER\r\n1\r\nAC1009\r\n"
            "9\r\n$DWGCODEPAGE\r\n3\r\nANSI_936\r\n"
            "9\r\n$EXTMIN\r\n10\r\n200\r\n20\r\n100\r\n30\r\n5\r\n"
            "9\r\n$EXTMAX\r\n10\r\n200\r\n20\r\n100\r\n30\r\n5\r\n"
            "0\r\nENDSEC\r\n"
            "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
            "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n200.000\r\n20\r\n100.000\r\n30\r\n5.000\r\n"
            "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n200.000\r\n20\r\n100.000\r\n30\r\n5.000\r\n"
            "40\r\n0.2\r\n1\r\nP1\r\n"
            "0\r\nENDSEC\r\n0\r\nEOF");
}

TEST(DxfHeader, EmptyJobHasZeroExtentsAndNoEntities) {
  const std::string file = BuildDxfWithHeader({});
  EXPECT_NE(file.find("$EXTMIN\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("$EXTMAX\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.substr(file.find("ENDSEC") + 8),
            "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF");
}

TEST(DxfHeader, ExtentsAreThePointsBoxAndSkipWhatIsNoNumber) {
  const auto box = DxfPointExtents({Point("A", "10", "-3.5", ""), Point("B", "2.25", "7", "-1"),
                                    Point("C", "x", "1000", "1"), Point("D", "5", "1e", "1"),
                                    Point("E", "3512345.678", "1", "99")});
  ASSERT_TRUE(box);
  // An empty Z counts as 0; C and D are left out.
  EXPECT_EQ(box->minX, -3.5);
  EXPECT_EQ(box->maxX, 7);
  EXPECT_EQ(box->minY, 2.25);
  EXPECT_EQ(box->maxY, 3512345.678);
  EXPECT_EQ(box->minZ, -1);
  EXPECT_EQ(box->maxZ, 99);
  EXPECT_FALSE(DxfPointExtents({Point("C", "x", "1", "1")}));
}

// The height is a hundredth of the larger side, rounded down to 1, 2 or 5
// times a power of ten; 0.2 when the box has no size.
struct HeightCase {
  const char* label;
  double width, depth;
  double height;
};

class DxfTextHeightTest : public testing::TestWithParam<HeightCase> {};

TEST_P(DxfTextHeightTest, GrowsWithTheLargerSide) {
  const HeightCase& c = GetParam();
  const DxfExtents box{1000, 2000, 0, 1000 + c.width, 2000 + c.depth, 0};
  EXPECT_EQ(DxfTextHeight(box), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, DxfTextHeightTest,
    testing::Values(HeightCase{"SinglePoint", 0, 0, 0.2}, HeightCase{"Hundred", 100, 30, 1},
                    HeightCase{"DepthCounts", 30, 100, 1}, HeightCase{"JustUnderTwo", 199, 0, 1},
                    HeightCase{"Two", 200, 0, 2}, HeightCase{"Five", 512, 0, 5},
                    HeightCase{"SmallSite", 35, 0, 0.2}, HeightCase{"TinySite", 0.75, 0, 0.005},
                    HeightCase{"City", 25000, 3000, 200}),
    [](const testing::TestParamInfo<HeightCase>& p) { return std::string(p.param.label); });

TEST(DxfHeader, NoPointsKeepThePlainHeight) { EXPECT_EQ(DxfTextHeight(std::nullopt), 0.2); }

TEST(DxfHeader, NumbersReadBackExactlyWithoutExponent) {
  EXPECT_EQ(DxfNumber(3512345.678), "3512345.678");
  EXPECT_EQ(DxfNumber(-0.001), "-0.001");
  EXPECT_EQ(DxfNumber(0.2), "0.2");
  EXPECT_EQ(DxfNumber(-0.0), "0");
  EXPECT_EQ(DxfNumber(1e7), "10000000");
  EXPECT_EQ(DxfNumber(0.00001), "0.00001");
}

// The header file carries the same entities as the plain one; only the
// labels' height differs.
TEST(DxfHeader, EntitiesAreThePlainOnesWithTheScaledHeight) {
  const std::vector<std::string> lines{Point("P1", "0", "0", "1"), Point("P2", "300", "400", "2")};
  const std::string plain = BuildExportFile(lines, ExportFormat::Dxf, {});
  const std::string header = BuildExportFile(lines, ExportFormat::DxfHeader, {});
  std::string expected = plain;
  for (std::size_t at = 0; (at = expected.find("40\r\n0.2\r\n", at)) != std::string::npos;) {
    expected.replace(at, 9, "40\r\n2\r\n");
    at += 7;
  }
  EXPECT_EQ(header.substr(header.find("0\r\nSECTION\r\n2\r\nENTITIES")), expected);
}

}  // namespace
}  // namespace ostrel
