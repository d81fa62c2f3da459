/*
 * Checks the codecs for character, packed-number and angle fields against bytes and texts written
 * out by hand. The alphabet is tested one character or byte at a time, while the fields use tables
 * of cases in which spaced hex text stands for the bytes of a field. Encoders and decoders have
 * separate tables, so an error that both directions share cannot cancel itself out. Number
 * encoding is also checked together with NumberFitsField, because a text that does not fit still
 * yields a full field. A last sweep sends values through encoder and decoder and compares them as
 * integers in thousandths.
 */
#include "link/wire_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/hex_bytes.h"

namespace ostrel {
namespace {

using test::Hex;
using test::ToHex;

// ---- character code ------------------------------------------------------

// The code each alphabet character must get, written out independently of
// the implementation's table.
unsigned char ExpectedCode(char c) {
  // The ranges adjoin: capitals fill 0x0B to 0x24 and small letters 0x25 to 0x3E, so 'C' gives
  // 0x0B + 2 = 0x0D.
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(0x0B + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(0x25 + (c - 'a'));
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  switch (c) {
    case '.':
      return 0x0A;
    case '-':
      return 0x3F;
    case '+':
      return 0x43;
    case '*':
      return 0x46;
    case '#':
      return 0x4A;
    case '$':
      return 0x61;
    case '&':
      return 0x62;
    case '@':
      return 0x63;
    case '!':
      return 0x64;
    case '_':
      return 0x65;
    case '/':
      return 0x66;
    case '%':
      return 0x67;
    case ' ':
      // The blank's code is also the byte that fills unused places in a character field, so a
      // blank at the end of a text cannot be told from padding.
      return 0xFF;
  }
  // The returned 0 is itself the code of '0', so the recorded failure is what marks a character
  // this function does not know.
  ADD_FAILURE() << "not an alphabet character: " << c;
  return 0;
}

TEST(InstrumentCharCode, EveryAlphabetCharacterHasItsCodeAndBack) {
  // 26 capitals, 26 small letters, 10 digits and the 13 signs of the switch make 75. Without this
  // check a shortened alphabet would still pass, since the loop only sees the characters that are
  // left.
  ASSERT_EQ(kInstrumentAlphabet.size(), 75u);
  for (char c : kInstrumentAlphabet) {
    const unsigned char code = ExpectedCode(c);
    EXPECT_EQ(InstrumentCharCode(static_cast<unsigned char>(c)), code) << c;
    EXPECT_EQ(InstrumentCharFromCode(code), c) << c;
  }
}

// Each value from 0 to 255 is used in two roles: first as a character to encode, then as a code to
// decode.
TEST(InstrumentCharCode, EveryOtherByteIsUnknown) {
  int codes = 0;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const bool inAlphabet =
        kInstrumentAlphabet.find(static_cast<char>(byte)) != std::string_view::npos;
    if (!inAlphabet) {
      // 0x4A is the code of '#', so a character outside the alphabet reads back as '#'.
      EXPECT_EQ(InstrumentCharCode(byte), 0x4A) << b;
    }
    // Decoding: a code gives its character, anything else '#'; re-encoding
    // the character gives the byte back exactly when the byte is a code.
    const char c = InstrumentCharFromCode(byte);
    // '#' alone is ambiguous, being both the meaning of 0x4A and the answer for bytes that are no
    // code. Byte 0x80 gives '#' and is skipped; 0x4A gives '#' and is counted.
    if (c != '#' || byte == 0x4A) {
      ++codes;
      // Were two codes to decode to the same character, encoding it could return only one of them,
      // and the other byte would fail here.
      EXPECT_EQ(InstrumentCharCode(static_cast<unsigned char>(c)), byte) << b;
    }
  }
  EXPECT_EQ(codes, 75);  // no two characters share a code
}

// The label becomes the last part of the test's name, so within one table it must be unique and
// hold only letters, digits and underscores. The width is the field's size in bytes, whatever the
// length of the text.
struct CharEncodeCase {
  const char* label;
  std::string text;
  std::size_t width;
  std::string hex;
};

class EncodeCharFieldTest : public ::testing::TestWithParam<CharEncodeCase> {};

TEST_P(EncodeCharFieldTest, GivesExactBytes) {
  const CharEncodeCase& c = GetParam();
  const std::string bytes = EncodeCharField(c.text, c.width);
  // Both sides pass through ToHex, so the spacing used in the table need not match its output, and
  // a mismatch prints as readable hex instead of raw bytes.
  EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.hex)));
}

// In "mixed" the blank and the one place left over both become FF. The byte 0x61 alone would be
// 'a' with code 25, yet after 0x81 it must give 4A, so the encoder has to step over two-byte
// characters as pairs. When only one place is left, such a pair is cut to a single 4A. Take care
// when adding texts: a \x escape swallows every hex digit after it, so a letter from A to F cannot
// follow directly in the same literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCharFieldTest,
    ::testing::Values(
        CharEncodeCase{"letter_digit", "A1", 8, "0B 01 FF FF FF FF FF FF"},
        CharEncodeCase{"empty_is_all_padding", "", 8, "FF FF FF FF FF FF FF FF"},
        CharEncodeCase{"mixed", "a-Z.9 %", 8, "25 3F 24 0A 09 FF 67 FF"},
        CharEncodeCase{"punctuation", "+*#$&@!_", 8, "43 46 4A 61 62 63 64 65"},
        CharEncodeCase{"outside_table", "~^", 8, "4A 4A FF FF FF FF FF FF"},
        // "点": both bytes of a Chinese character are unknown.
        CharEncodeCase{"chinese", "\xB5\xE3", 8, "4A 4A FF FF FF FF FF FF"},
        // A GBK character whose second byte is 'a' still gives two '#'.
        CharEncodeCase{"gbk_trail_byte_like_letter", "\x81\x61Z", 8, "4A 4A 24 FF FF FF FF FF"},
        CharEncodeCase{"longer_text_is_cut", "ABCDEFGHIJ", 8, "0B 0C 0D 0E 0F 10 11 12"},
        CharEncodeCase{"character_cut_at_width", "ABCDEFG\xB5\xE3", 8, "0B 0C 0D 0E 0F 10 11 4A"},
        CharEncodeCase{"other_width", "Z", 3, "24 FF FF"}),
    [](const auto& p) { return std::string(p.param.label); });

// There is no width here: the number of bytes in the hex text is the field's length.
struct CharDecodeCase {
  const char* label;
  std::string hex;
  std::string text;
};

class DecodeCharFieldTest : public ::testing::TestWithParam<CharDecodeCase> {};

TEST_P(DecodeCharFieldTest, GivesText) {
  const CharDecodeCase& c = GetParam();
  EXPECT_EQ(DecodeCharField(Hex(c.hex)), c.text);
}

// Only the FF bytes at the end are dropped; those before or between characters come back as
// blanks. A 00 byte is the digit '0' and does not end the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCharFieldTest,
    ::testing::Values(CharDecodeCase{"letter_digit", "0B 01 FF FF FF FF FF FF", "A1"},
                      CharDecodeCase{"all_padding", "FF FF FF FF FF FF FF FF", ""},
                      CharDecodeCase{"no_code_bytes", "80 4B FF FF FF FF FF FF", "##"},
                      CharDecodeCase{"leading_and_inner_blanks_stay", "FF 0B FF 0C FF FF FF FF",
                                     " A B"},
                      CharDecodeCase{"unknown_code_reads_hash", "4A 4A FF FF FF FF FF FF", "##"},
                      CharDecodeCase{"full_field", "1A 01 3F 0A 43 67 65 25", "P1-.+%_a"},
                      CharDecodeCase{"zero_byte_is_digit", "00 00 FF FF FF FF FF FF", "00"}),
    [](const auto& p) { return std::string(p.param.label); });

// ---- packed numbers --------------------------------------------------------

struct NumberDecodeCase {
  const char* label;
  std::string hex;
  std::string text;
};

class DecodeNumberFieldTest : public ::testing::TestWithParam<NumberDecodeCase> {};

TEST_P(DecodeNumberFieldTest, GivesText) {
  const NumberDecodeCase& c = GetParam();
  EXPECT_EQ(DecodeNumberField(Hex(c.hex)), c.text);
}

// Each half-byte holds a digit, the last three digits are the decimals, and a half-byte F is the
// minus sign: 00 01 23 45 67 reads 1234.567. Zeros in front are dropped down to one integer digit,
// but those after a sign stay. A byte that is no digit pair counts as high half times ten plus low
// half, so AB is 10 * 10 + 11 = 111. Fields of three, four and five bytes follow the same rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeNumberFieldTest,
    ::testing::Values(NumberDecodeCase{"zero", "00 00 00 00 00", "0.000"},
                      NumberDecodeCase{"positive", "00 01 23 45 67", "1234.567"},
                      NumberDecodeCase{"negative_full_width", "F1 23 45 67 89", "-123456.789"},
                      NumberDecodeCase{"sign_in_low_half", "00 00 0F 50 00", "-5.000"},
                      NumberDecodeCase{"zeros_after_sign_stay", "F0 01 23 45 67", "-001234.567"},
                      NumberDecodeCase{"top_of_range", "99 99 99 99 99", "9999999.999"},
                      NumberDecodeCase{"bottom_of_range", "F9 99 99 99 99", "-999999.999"},
                      NumberDecodeCase{"below_one_gets_zero", "00 00 00 05 00", "0.500"},
                      NumberDecodeCase{"negative_below_one", "00 00 0F 05 00", "-0.500"},
                      NumberDecodeCase{"three_bytes", "00 15 00", "1.500"},
                      NumberDecodeCase{"three_bytes_small", "00 00 05", "0.005"},
                      NumberDecodeCase{"three_bytes_negative", "0F 15 00", "-1.500"},
                      NumberDecodeCase{"four_bytes", "00 12 34 56", "123.456"},
                      NumberDecodeCase{"four_bytes_zero", "00 00 00 00", "0.000"},
                      // Bytes that are no digit pair still read as the instrument's
                      // decimal text of them.
                      NumberDecodeCase{"byte_0A_reads_10", "00 00 0A 00 00", "100.000"},
                      NumberDecodeCase{"byte_AB_reads_111", "00 00 00 00 AB", "0.111"},
                      NumberDecodeCase{"sign_with_hex_low_half", "00 00 FA 00 00", "-100.000"}),
    [](const auto& p) { return std::string(p.param.label); });

// Shares the case type of the number fields, but the layout differs, so the two decoders are not
// interchangeable.
class DecodeAngleFieldTest : public ::testing::TestWithParam<NumberDecodeCase> {};

TEST_P(DecodeAngleFieldTest, GivesText) {
  const NumberDecodeCase& c = GetParam();
  EXPECT_EQ(DecodeAngleField(Hex(c.hex)), c.text);
}

// Four decimals are split off instead of three, and no integer digit is supplied below one: 00 00
// 12 34 reads .1234, where a number field would put a zero before the point.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeAngleFieldTest,
    ::testing::Values(NumberDecodeCase{"degrees", "01 23 45 30", "123.4530"},
                      NumberDecodeCase{"below_one_no_zero", "00 00 12 34", ".1234"},
                      NumberDecodeCase{"zero", "00 00 00 00", ".0000"},
                      NumberDecodeCase{"ninety", "00 90 00 00", "90.0000"},
                      NumberDecodeCase{"four_integer_digits", "35 99 99 99", "3599.9999"}),
    [](const auto& p) { return std::string(p.param.label); });

// The flag is kept apart from the bytes because they cannot show it: "abc" and "0.000" both encode
// to five zero bytes, and only the flag tells them apart.
struct NumberEncodeCase {
  const char* label;
  std::string text;
  std::string hex;
  bool fits;
};

class EncodeNumberFieldTest : public ::testing::TestWithParam<NumberEncodeCase> {};

TEST_P(EncodeNumberFieldTest, GivesExactBytes) {
  const NumberEncodeCase& c = GetParam();
  const std::string bytes = EncodeNumberField(c.text);
  // The length is the same for every text in the tables, including those that are no number.
  ASSERT_EQ(bytes.size(), 5u);
  EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.hex)));
  EXPECT_EQ(NumberFitsField(c.text), c.fits);
}

// Digits are set against the right end with three decimals filled up: "12.3" becomes 12300, hence
// 00 00 01 23 00. The ten half-bytes allow seven integer digits, or six when the sign takes one,
// which is why the range is lopsided. The sign stands directly before the first digit, so the
// number of integer digits decides whether it lands in the high or the low half.
INSTANTIATE_TEST_SUITE_P(
    Layout, EncodeNumberFieldTest,
    ::testing::Values(
        NumberEncodeCase{"one_decimal", "12.3", "00 00 01 23 00", true},
        NumberEncodeCase{"negative_sign_low_half", "-1.5", "00 00 0F 15 00", true},
        NumberEncodeCase{"negative_sign_high_half", "-12.345", "00 00 F1 23 45", true},
        NumberEncodeCase{"integer", "5", "00 00 00 50 00", true},
        NumberEncodeCase{"point_no_decimals", "12.", "00 00 01 20 00", true},
        NumberEncodeCase{"no_integer_digit", ".5", "00 00 00 05 00", true},
        NumberEncodeCase{"empty", "", "00 00 00 00 00", true},
        NumberEncodeCase{"zero_text", "0.000", "00 00 00 00 00", true},
        NumberEncodeCase{"top_of_range", "9999999.999", "99 99 99 99 99", true},
        NumberEncodeCase{"bottom_of_range", "-999999.999", "F9 99 99 99 99", true},
        // The minus sign right before the first integer digit, for every
        // length of the integer part.
        NumberEncodeCase{"int1", "1", "00 00 00 10 00", true},
        NumberEncodeCase{"int2", "12", "00 00 01 20 00", true},
        NumberEncodeCase{"int3", "123", "00 00 12 30 00", true},
        NumberEncodeCase{"int4", "1234", "00 01 23 40 00", true},
        NumberEncodeCase{"int5", "12345", "00 12 34 50 00", true},
        NumberEncodeCase{"int6", "123456", "01 23 45 60 00", true},
        NumberEncodeCase{"int7", "1234567", "12 34 56 70 00", true},
        NumberEncodeCase{"neg_int1", "-1", "00 00 0F 10 00", true},
        NumberEncodeCase{"neg_int2", "-12", "00 00 F1 20 00", true},
        NumberEncodeCase{"neg_int3", "-123", "00 0F 12 30 00", true},
        NumberEncodeCase{"neg_int4", "-1234", "00 F1 23 40 00", true},
        NumberEncodeCase{"neg_int5", "-12345", "0F 12 34 50 00", true},
        NumberEncodeCase{"neg_int6", "-123456", "F1 23 45 60 00", true},
        NumberEncodeCase{"neg_two_decimals", "-12.34", "00 00 F1 23 40", true},
        // Kept as laid out: the sign takes the units place; decodes as -.500.
        NumberEncodeCase{"negative_without_integer_digit", "-.5", "00 00 00 F5 00", true},
        NumberEncodeCase{"negative_zero", "-0.000", "00 00 0F 00 00", true}),
    [](const auto& p) { return std::string(p.param.label); });

// A half in the fourth decimal rounds away from zero, as in 1234.5675 to 1234.568. That decimal
// has no exact binary form, so rounding a double could miss it. A carry may add a digit and shift
// the layout: 9.9996 becomes 10.000, and for -99999.9995 the sign moves up by one half-byte. The
// range applies to the rounded value, so 999999.9995 still fits as 1000000.000.
INSTANTIATE_TEST_SUITE_P(
    Rounding, EncodeNumberFieldTest,
    ::testing::Values(
        NumberEncodeCase{"up", "12.3456", "00 00 01 23 46", true},
        NumberEncodeCase{"down", "12.3454", "00 00 01 23 45", true},
        NumberEncodeCase{"half_up", "1234.5675", "00 01 23 45 68", true},
        NumberEncodeCase{"three_decimals_unchanged", "12.345", "00 00 01 23 45", true},
        NumberEncodeCase{"many_decimals", "1.23456789", "00 00 00 12 35", true},
        NumberEncodeCase{"carry_into_integer", "12.9995", "00 00 01 30 00", true},
        NumberEncodeCase{"carry_new_digit", "9.9996", "00 00 01 00 00", true},
        NumberEncodeCase{"carry_to_seven_digits", "999999.9995", "10 00 00 00 00", true},
        NumberEncodeCase{"negative_away_from_zero", "-0.0005", "00 00 0F 00 01", true},
        NumberEncodeCase{"negative_carry", "-99999.9995", "F1 00 00 00 00", true},
        NumberEncodeCase{"tiny_to_zero", "0.0004", "00 00 00 00 00", true}),
    [](const auto& p) { return std::string(p.param.label); });

// Texts the field cannot carry as written: taken by value when they are a
// number in another spelling, the nearest range end when too large, zero
// when no number; NumberFitsField tells the sender which.
INSTANTIATE_TEST_SUITE_P(
    DoesNotFit, EncodeNumberFieldTest,
    ::testing::Values(
        NumberEncodeCase{"eight_digits", "10000000", "99 99 99 99 99", false},
        NumberEncodeCase{"negative_seven_digits", "-1000000", "F9 99 99 99 99", false},
        NumberEncodeCase{"rounds_past_top", "9999999.9995", "99 99 99 99 99", false},
        NumberEncodeCase{"rounds_past_bottom", "-999999.9995", "F9 99 99 99 99", false},
        NumberEncodeCase{"long_with_decimal", "12345678.5", "99 99 99 99 99", false},
        NumberEncodeCase{"huge_exponent", "1e300", "99 99 99 99 99", false},
        NumberEncodeCase{"huge_negative_exponent", "-1e300", "F9 99 99 99 99", false},
        NumberEncodeCase{"letters", "abc", "00 00 00 00 00", false},
        NumberEncodeCase{"trailing_garbage", "12a", "00 00 00 00 00", false},
        NumberEncodeCase{"lone_minus", "-", "00 00 00 00 00", false},
        NumberEncodeCase{"lone_point", ".", "00 00 00 00 00", false},
        NumberEncodeCase{"decimal_comma", "1,5", "00 00 00 00 00", false},
        NumberEncodeCase{"two_points", "1.2.3", "00 00 00 00 00", false},
        NumberEncodeCase{"not_a_number", "nan", "00 00 00 00 00", false},
        NumberEncodeCase{"infinity", "inf", "00 00 00 00 00", false},
        NumberEncodeCase{"gbk_text", "\xB5\xE3", "00 00 00 00 00", false},
        NumberEncodeCase{"plus_sign", "+12.5", "00 00 01 25 00", true},
        NumberEncodeCase{"exponent", "1.5e3", "00 01 50 00 00", true},
        NumberEncodeCase{"small_exponent", "1E-2", "00 00 00 00 10", true},
        NumberEncodeCase{"leading_zeros", "00000012.5", "00 00 01 25 00", true},
        NumberEncodeCase{"negative_leading_zeros", "-0000001.5", "00 00 0F 15 00", true}),
    [](const auto& p) { return std::string(p.param.label); });

// ---- round trip --------------------------------------------------------------

// A value in thousandths written the way the table or a file holds it:
// always three decimals, or the shortest form without trailing zeros.
std::string ThousandthsText(std::int64_t t, bool shortest) {
  // The sign is written separately because the integer part can be zero: -1 must become "-0.001",
  // and -1 / 1000 alone would lose the minus.
  std::string text = t < 0 ? "-" : "";
  const std::uint64_t a = static_cast<std::uint64_t>(t < 0 ? -t : t);
  text += std::to_string(a / 1000);
  std::string frac = std::to_string(a % 1000);
  // Restores the zeros that to_string leaves out, so a remainder of 5 becomes "005". The remainder
  // has one to three digits, so the count cannot go below zero.
  frac.insert(0, 3 - frac.size(), '0');
  if (shortest) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  }
  // In the shortest form a whole number has no decimals left and also loses its point: 12000 gives
  // "12", and -1500 gives "-1.5".
  if (!frac.empty()) text += "." + frac;
  return text;
}

// Reads a decoded field ("-001234.567", "0.500") back to thousandths without
// going through floating point.
std::int64_t ParseThousandths(const std::string& text) {
  std::size_t i = 0;
  // The sign is remembered instead of being applied to the integer part, since in "-0.500" that
  // part is zero and cannot carry it.
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::int64_t whole = 0;
  for (; i < text.size() && text[i] != '.'; ++i) whole = whole * 10 + (text[i] - '0');
  std::int64_t frac = 0;
  int digits = 0;
  if (i < text.size()) {
    for (++i; i < text.size(); ++i, ++digits) frac = frac * 10 + (text[i] - '0');
  }
  // The sum below holds only for exactly three decimals; "0.5" would count as 5 thousandths
  // instead of 500. EXPECT is used because an ASSERT cannot stand in a function that returns a
  // value.
  EXPECT_EQ(digits, 3) << text;
  const std::int64_t v = whole * 1000 + frac;
  return negative ? -v : v;
}

// The range holds about eleven billion values, so the sweep samples some 2.7 million of them.
TEST(NumberFieldRoundTrip, EveryValueInRangeDecodesToItself) {
  constexpr std::int64_t kLow = -999999999;   // -999999.999
  constexpr std::int64_t kHigh = 9999999999;  // 9999999.999
  // A prime stride walks every digit position through all its values; the
  // range ends, zero and the values near them are added on purpose.
  constexpr std::int64_t kStride = 4099;
  std::vector<std::int64_t> values;
  for (std::int64_t t = kLow; t <= kHigh; t += kStride) values.push_back(t);
  // The stride does not land on the upper end, so it is added here. The values around -1000, 0 and
  // 1000 cover the change between a zero and a nonzero integer part, with and without a sign. The
  // element type is spelled out because the list mixes 64-bit constants with plain int literals,
  // which deduction would reject.
  for (std::int64_t t : std::initializer_list<std::int64_t>{
           kLow, kLow + 1, -1001, -1000, -999, -1, 0, 1, 999, 1000, 1001, kHigh - 1, kHigh}) {
    values.push_back(t);
  }
  std::size_t failures = 0;
  // Stopping at ten failures keeps a broken codec from printing millions of messages.
  for (std::size_t k = 0; k < values.size() && failures < 10; ++k) {
    const std::int64_t t = values[k];
    // Odd positions use the shortest spelling and even ones the full three decimals, so both kinds
    // of text are spread over the whole range.
    const std::string text = ThousandthsText(t, k % 2 == 1);
    const std::string bytes = EncodeNumberField(text);
    const std::string back = DecodeNumberField(bytes);
    // Values are compared, not texts, because the decoder has its own spelling: "1.5" comes back
    // as "1.500".
    if (ParseThousandths(back) != t || !NumberFitsField(text)) {
      ++failures;
      ADD_FAILURE() << text << " -> " << ToHex(bytes) << " -> " << back;
    }
  }
}

}  // namespace
}  // namespace ostrel
