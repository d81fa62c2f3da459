#include "link/observation_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/hex_bytes.h"
#include "support/system_gbk.h"

namespace ostrel {
namespace {

using test::Hex;

// The expected labels are written here in UTF-8 and converted with the
// system's own converter, not the program's, so the GBK bytes of the
// listing are checked against the text.
std::string Gbk(const std::string& utf8) { return test::SystemGbk(utf8); }

const std::string kSeparator(60, '-');

// A text record: each value left-aligned in its column width.
std::string Columns(std::initializer_list<std::pair<std::string, std::size_t>> cols) {
  std::string text;
  for (const auto& [value, width] : cols) {
    text += value;
    text.append(width - value.size(), ' ');
  }
  return text;
}

const std::string kObservation =
    Hex("1A 01 FF FF FF FF FF FF  0B FF FF FF FF FF FF FF"
        "01 23 45 30  00 90 00 00  00 12 34 56"
        "00 01 00 00 00  00 02 00 00 00  00 00 00 50 00"
        "00 15 00  00 18 00  00 00");

TEST(ListObservationRecord, AppendsSevenLabelledLines) {
  std::vector<std::string> lines{"earlier line"};
  ListObservationRecord(kObservation + '\0', lines);
  const std::vector<std::string> expected{
      "earlier line",
      kSeparator,
      Gbk("  点号名： P1"),
      Gbk("  标识符： A"),
      Gbk("  水平角： 123.4530 垂直角： 90.0000 斜距： 123.456m"),
      Gbk("  测站坐标： N: 1000.000m   E：2000.000m   Z：5.000m"),
      Gbk("  仪器高： 1.500m"),
      Gbk("  棱镜高： 1.800m"),
  };
  EXPECT_EQ(lines, expected);
}

TEST(ListObservationRecord, AngleBelowOneHasNoLeadingZero) {
  std::string payload = kObservation;
  payload.replace(20, 4, Hex("00 00 30 00"));
  std::vector<std::string> lines;
  ListObservationRecord(payload, lines);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], Gbk("  水平角： 123.4530 垂直角： .3000 斜距： 123.456m"));
}

TEST(ListObservationRecord, EmptyNamesAndNegativeValues) {
  const std::string payload =
      Hex("FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF"
          "00 00 00 00  00 00 00 00  00 00 00 00"
          "F1 23 45 67 89  00 00 0F 15 00  00 00 00 00 00"
          "00 00 00  0F 15 00");
  std::vector<std::string> lines;
  ListObservationRecord(payload, lines);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], Gbk("  点号名： "));
  EXPECT_EQ(lines[2], Gbk("  标识符： "));
  EXPECT_EQ(lines[3], Gbk("  水平角： .0000 垂直角： .0000 斜距： 0.000m"));
  EXPECT_EQ(lines[4], Gbk("  测站坐标： N: -123456.789m   E：-1.500m   Z：0.000m"));
  EXPECT_EQ(lines[5], Gbk("  仪器高： 0.000m"));
  EXPECT_EQ(lines[6], Gbk("  棱镜高： -1.500m"));
}

using ListFn = void (*)(std::string_view, std::vector<std::string>&);

struct TextCase {
  const char* label;
  ListFn list;
  std::string payload;
  std::string line;
};

class TextRecordListing : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRecordListing, AppendsSeparatorAndLine) {
  const TextCase& c = GetParam();
  std::vector<std::string> lines{"earlier line"};
  std::string payload = c.payload;
  payload.push_back('\0');  // the zero the receiver puts behind the payload
  c.list(payload, lines);
  const std::vector<std::string> expected{"earlier line", kSeparator, c.line};
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRecordListing,
    ::testing::Values(
        TextCase{"target_coordinates", &ListTargetCoordRecord,
                 Columns({{"P3", 8},
                          {"TREE", 8},
                          {"4500.125", 11},
                          {"-300.5", 11},
                          {"12.000", 11},
                          {"1.600", 7}}),
                 "Pt.:P3 Tgt.h:1.600m N:4500.125m E:-300.5m Z:12.000m Code:TREE"},
        TextCase{"angle_distance", &ListAngleDistanceRecord,
                 Columns({{"P7", 8},
                          {"K1", 8},
                          {"123.456", 8},
                          {"90.1234", 8},
                          {"45.3020", 8},
                          {"1.500", 7}}),
                 "Pt.:P7 Tgt.h:1.500m HAR:45.3020 ZA:90.1234 Sdist:123.456m Code:K1"},
        TextCase{"angle_empty_code", &ListAngleRecord,
                 Columns({{"P9", 8}, {"", 8}, {"88.1500", 8}, {"271.0000", 8}, {"0.000", 7}}),
                 "Pt.:P9 Tgt.h:0.000m HAR:271.0000 ZA:88.1500 Code:"},
        TextCase{"station", &ListStationRecord,
                 Columns({{"ST1", 8},
                          {"BM", 8},
                          {"1000.000", 11},
                          {"2000.000", 11},
                          {"50.000", 11},
                          {"1.450", 7}}),
                 "Pt.:ST1 Ins.h:1.450m N0:1000.000m E0:2000.000m Z0:50.000m Code:BM"},
        // Columns keep inner blanks and Chinese bytes; only the ends are trimmed.
        TextCase{
            "inner_blanks_and_gbk", &ListStationRecord,
            Columns({{" A 1", 8}, {"\xB5\xE3", 8}, {"1", 11}, {"2", 11}, {"3", 11}, {"1.5", 7}}),
            "Pt.:A 1 Ins.h:1.5m N0:1m E0:2m Z0:3m Code:\xB5\xE3"},
        // A zero byte inside the third column ends the text there.
        TextCase{"zero_byte_in_third_column", &ListAngleDistanceRecord,
                 Columns({{"P7", 8}, {"K1", 8}, {"12", 2}}) + std::string(1, '\0') +
                     Columns({{"3.456", 5}, {"90.1234", 8}, {"45.3020", 8}, {"1.500", 7}}),
                 "Pt.:P7 Tgt.h:m HAR: ZA: Sdist:12m Code:K1"},
        // A CR or LF inside a column becomes a blank: one listing line.
        TextCase{
            "line_breaks_become_blanks", &ListTargetCoordRecord,
            Columns({{"P\r3", 8}, {"T\nR", 8}, {"4500", 11}, {"-300", 11}, {"12", 11}, {"1.6", 7}}),
            "Pt.:P 3 Tgt.h:1.6m N:4500m E:-300m Z:12m Code:T R"},
        TextCase{"empty_text", &ListTargetCoordRecord, std::string(56, '\0'),
                 "Pt.: Tgt.h:m N:m E:m Z:m Code:"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
