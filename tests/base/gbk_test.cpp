#include "base/gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Gbk, ConvertsKnownTextBothWays) {
  const std::string gbk =
      "\xC8\xAB\xD5\xBE\xD2\xC7\xD7\xF8\xB1\xEA\xBC\xC7\xC2\xBC\xCE\xC4\xBC\xFE";
  EXPECT_EQ(GbkToUtf8(gbk), "全站仪坐标记录文件");
  EXPECT_EQ(Utf8ToGbk("全站仪坐标记录文件"), gbk);
  EXPECT_EQ(GbkToUtf8("P1 \xB5\xE3 12.5"), "P1 点 12.5");
  EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(Gbk, EverySingleByteBelow128IsItself) {
  for (int b = 0; b < 128; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(GbkToUtf8(one), one) << b;
    EXPECT_EQ(Utf8ToGbk(one), one) << b;
  }
}

// Every double-byte code in the lead range 0x81-0xFE and trail range
// 0x40-0xFE (without 0x7F) either decodes to one character that encodes
// back to exactly those two bytes, or becomes one replacement character.
TEST(Gbk, RoundTripsEveryDoubleByteCharacter) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = GbkToUtf8(gbk);
      if (utf8 == kReplacement) continue;
      ++characters;
      ASSERT_EQ(Utf8ToGbk(utf8), gbk) << std::hex << lead << ' ' << trail;
      // Inside text too, next to ASCII and to another character.
      const std::string text = "A" + gbk + "\xB5\xE3" + "z";
      ASSERT_EQ(Utf8ToGbk(GbkToUtf8(text)), text) << std::hex << lead << ' ' << trail;
    }
  }
  // The standard GBK repertoire holds 21886 characters; the private-use
  // areas are the only ones a converter may leave out.
  EXPECT_GE(characters, 21000);
}

struct BadCase {
  const char* label;
  std::string gbk;
  std::string utf8;
};

class GbkInvalid : public ::testing::TestWithParam<BadCase> {};

TEST_P(GbkInvalid, BecomesAVisibleReplacement) {
  EXPECT_EQ(GbkToUtf8(GetParam().gbk), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GbkInvalid,
    ::testing::Values(
        BadCase{"lead_byte_cut_at_end", "AB\xB5", "AB" + kReplacement},
        BadCase{"lone_lead_byte", "\xB5", kReplacement},
        BadCase{"lead_before_ascii_keeps_ascii", "\xB5" "\x20" "X", kReplacement + " X"},
        BadCase{"byte_ff", "A\xFF" "B", "A" + kReplacement + "B"},
        BadCase{"unmapped_pair_is_one_replacement", "\xAA\xA1" "B", kReplacement + "B"},
        BadCase{"text_after_bad_pair_survives", "\xFF\xB5\xE3", kReplacement + "点"},
        BadCase{"record_line_cut_inside_character", "\xB5\xE3\xBA", "点" + kReplacement}),
    [](const auto& p) { return std::string(p.param.label); });

struct EncodeCase {
  const char* label;
  std::string utf8;
  std::string gbk;
};

class GbkUnencodable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(GbkUnencodable, BecomesQuestionMark) {
  EXPECT_EQ(Utf8ToGbk(GetParam().utf8), GetParam().gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GbkUnencodable,
    ::testing::Values(EncodeCase{"emoji", "A\xF0\x9F\x98\x80" "B", "A?B"},
                      EncodeCase{"hangul", "\xEA\xB0\x80", "?"},
                      EncodeCase{"stray_continuation_byte", "A\x80" "B", "A?B"},
                      EncodeCase{"cut_sequence_at_end", "A\xE7\x82", "A??"},
                      EncodeCase{"overlong_form", "\xC0\xAF", "??"},
                      EncodeCase{"mixed", "点\xF0\x9F\x98\x80" "1", "\xB5\xE3?1"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace ostrel
