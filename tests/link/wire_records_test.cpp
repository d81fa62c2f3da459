/*
 * Pins the byte layouts in which point records cross the link and the record lines they become, in
 * both directions. Type bytes are looked up first; then received payloads, coded or comma text,
 * are converted and compared with a line that BuildPointRecordLine makes from five field texts, so
 * the tests never spell out the line's own format. The sending tests compare bytes instead,
 * including those of a larger buffer that must stay untouched. A last round trip feeds a sent
 * record back to the reader.
 */
#include "link/wire_records.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "base/point_record_line.h"
#include "support/hex_bytes.h"

namespace ostrel {
namespace {

using test::Hex;
using test::ToHex;

// The cases fill this by position, so the order must stay that of Line's arguments. Numbers are
// texts because decimals count: 12.300 is not 12.3 here.
struct Fields {
  std::string name, code, n, e, z;
};

std::string Line(const Fields& f) { return BuildPointRecordLine(f.name, f.code, f.n, f.e, f.z); }

// ---- record kinds --------------------------------------------------------

struct KindCase {
  std::uint8_t typeByte;
  RecordKind kind;
  std::size_t payloadLength;
  bool pointKind;
};

class RecordKindLookup : public ::testing::TestWithParam<KindCase> {};

TEST_P(RecordKindLookup, FindsKindLengthAndClass) {
  const KindCase& c = GetParam();
  const RecordKindInfo* info = FindRecordKind(c.typeByte);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->typeByte, c.typeByte);
  EXPECT_EQ(info->kind, c.kind);
  EXPECT_EQ(info->payloadLength, c.payloadLength);
  EXPECT_EQ(info->pointKind, c.pointKind);
  EXPECT_LE(info->payloadLength, kMaxPayloadLength);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordKindLookup,
                         ::testing::Values(KindCase{0xAA, RecordKind::PointRecord, 32, true},
                                           KindCase{0x06, RecordKind::PointTextRecord, 53, true},
                                           KindCase{0xAF, RecordKind::ObservationRecord, 51, false},
                                           KindCase{0xA0, RecordKind::TargetCoordRecord, 56, false},
                                           KindCase{0xA1, RecordKind::AngleDistanceRecord, 47,
                                                    false},
                                           KindCase{0xA2, RecordKind::AngleRecord, 39, false},
                                           KindCase{0xA3, RecordKind::StationRecord, 56, false},
                                           KindCase{0xA8, RecordKind::RawBlockRecord, 42, false}));

TEST(RecordKindTable, OtherBytesAnnounceNothing) {
  int known = 0;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  // The count of 8 matches the eight kinds listed above.
  for (int b = 0; b < 256; ++b) {
    if (FindRecordKind(static_cast<std::uint8_t>(b)) != nullptr) ++known;
  }
  EXPECT_EQ(known, 8);
  // Protocol bytes of the link are no record types.
  for (std::uint8_t b : {0x00, 0xBB, 0xB7, 0xEE, 0xFF}) EXPECT_EQ(FindRecordKind(b), nullptr);
}

// ---- receiving ---------------------------------------------------------------

struct PointRecordCase {
  // Becomes part of the test's name, so it takes letters, digits and underscores and must be
  // unique in its suite.
  const char* label;
  std::string hex;
  Fields expected;
};

class PointRecordToLineTest : public ::testing::TestWithParam<PointRecordCase> {};

TEST_P(PointRecordToLineTest, BuildsRecordLine) {
  const PointRecordCase& c = GetParam();
  EXPECT_EQ(PointRecordToLine(Hex(c.hex)), Line(c.expected));
}

// The 32 bytes are name (8), code (8), N, E and Z (5 each) and a spare one. A coordinate is ten
// half-bytes of decimal digits in thousandths: 00 00 01 23 00 is 12300, so 12.300. A half-byte F
// is the minus sign and may follow leading zeros, as in 00 00 0F 15 00 for -1.500. In a name 0xFF
// adds nothing and 0x80, which has no character, shows as #. The short record's seven missing code
// bytes count as 0x00, the digit 0, hence K0000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointRecordToLineTest,
    ::testing::Values(PointRecordCase{"coded_point",
                                      "19 0B FF FF FF FF FF FF  FF FF FF FF FF FF FF FF"
                                      "00 00 01 23 00  00 00 00 05 00  00 00 0F 15 00  00",
                                      {"OA", "", "12.300", "0.500", "-1.500"}},
                      PointRecordCase{"byte_outside_code_table",
                                      "1A 80 01 FF FF FF FF FF  0B 0C 0D 0E 0F 10 11 12"
                                      "99 99 99 99 99  F9 99 99 99 99  00 00 00 00 00  7E",
                                      {"P#1", "ABCDEFGH", "9999999.999", "-999999.999", "0.000"}},
                      // The spare byte is not read; a short record reads as zeros.
                      PointRecordCase{"short_record",
                                      "1A 01 FF FF FF FF FF FF  15",
                                      {"P1", "K0000000", "0.000", "0.000", "0.000"}}),
    [](const auto& p) { return std::string(p.param.label); });

struct TextRecordCase {
  const char* label;
  std::string payload;
  Fields expected;
};

class PointTextRecordToLineTest : public ::testing::TestWithParam<TextRecordCase> {};

// Payloads are padded with zeros to the record length and the zero behind it,
// as the receiver hands them over.
TEST_P(PointTextRecordToLineTest, ReadsCommaText) {
  const TextRecordCase& c = GetParam();
  std::string payload = c.payload;
  // 53 bytes of record and one zero: the longest case fills all 53, so this added zero ends its
  // text.
  payload.resize(54, '\0');
  EXPECT_EQ(PointTextRecordToLine(payload), Line(c.expected));
}

// Z is what follows the fourth comma and may take 11 bytes, blanks included. In
// blanks_after_z_drop_it, 5 and 38 blanks make 39 bytes, so Z falls back to 0; 10000000 fits with
// 8 bytes but fails the range check, with the same result. Number fields missing after an early
// end read as 0. The lengths 20 and 16 are given because a bare literal would stop at its zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointTextRecordToLineTest,
    ::testing::Values(
        TextRecordCase{"plain", "P1,K1,100.5,200.25,3", {"P1", "K1", "100.5", "200.25", "3"}},
        TextRecordCase{"longest",
                       "ABCDEFGH,CODECODE,1234567.123,2345678.123,-123456.123",
                       {"ABCDEFGH", "CODECODE", "1234567.123", "2345678.123", "-123456.123"}},
        TextRecordCase{"blanks_after_z_drop_it",
                       std::string("P1,K1,100,200,5") + std::string(38, ' '),
                       {"P1", "K1", "100", "200", "0"}},
        TextRecordCase{"zero_byte_ends_text",
                       std::string("P1,K1,100,200,5\0,9,9", 20),
                       {"P1", "K1", "100", "200", "5"}},
        TextRecordCase{
            "early_zero_byte", std::string("P1,K1\0,100,200,5", 16), {"P1", "K1", "0", "0", "0"}},
        TextRecordCase{"fewer_commas", "P1,K1,100", {"P1", "K1", "100", "0", "0"}},
        TextRecordCase{
            "tail_out_of_range", "P1,K1,100,200,10000000", {"P1", "K1", "100", "200", "0"}},
        // CR and LF inside a field become blanks (those at a field's ends are
        // trimmed away as ever): the record stays one line in a saved job.
        TextRecordCase{"line_breaks_become_blanks",
                       "A\rB,K\n1,100,200,5\r\n6",
                       {"A B", "K 1", "100", "200", "5  6"}}),
    [](const auto& p) { return std::string(p.param.label); });

// The comma record's text on its own: name, code, N, E, Z; the tail is taken
// when it fits its 11 bytes, blanks included, and is range-checked.
struct CommaRecordCase {
  const char* label;
  std::string line;
  Fields expected;
};

class CommaRecord : public ::testing::TestWithParam<CommaRecordCase> {};

TEST_P(CommaRecord, BuildsRecordLine) {
  EXPECT_EQ(ParseCommaRecord(GetParam().line), Line(GetParam().expected));
}

// Tries the limit of 11 from both sides: 5 with 11 blanks is 12 bytes and gives 0, with 10 blanks
// it is exactly 11 and is kept, trimmed to 5. The 11 bytes of 12345.67890 keep all their decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaRecord,
    ::testing::Values(
        CommaRecordCase{"order", "P1,K1,100,200,5", {"P1", "K1", "100", "200", "5"}},
        CommaRecordCase{"z_with_blanks_too_long",
                        "P1,K1,100,200,5" + std::string(11, ' '),
                        {"P1", "K1", "100", "200", "0"}},
        CommaRecordCase{"z_with_blanks_of_width",
                        "P1,K1,100,200,5" + std::string(10, ' '),
                        {"P1", "K1", "100", "200", "5"}},
        CommaRecordCase{"tail_of_width_kept",
                        "P1,K1,100,200,12345.67890",
                        {"P1", "K1", "100", "200", "12345.67890"}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(PointTextRecordToLine, ReadsNoFurtherThanTheRecord) {
  // 53 bytes of text with no zero inside: the text ends after the record.
  std::string payload = "P1,K1,1,2,3" + std::string(42, ' ') + "99";
  // Within the 53 bytes the tail is 3 and 42 blanks, 43 bytes against the 11 allowed, so Z is 0.
  EXPECT_EQ(PointTextRecordToLine(payload), Line({"P1", "K1", "1", "2", "0"}));
}

// ---- sending -----------------------------------------------------------------

struct SendCase {
  const char* label;
  Fields line;
  std::string recordHex;  // bytes 0-30 of the 32-byte record
  std::string fixedText;  // the 49-byte text record
};

class SendLayouts : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendLayouts, PointRecordBytes) {
  const SendCase& c = GetParam();
  const std::string record = LineToPointRecord(Line(c.line));
  ASSERT_EQ(record.size(), 32u);
  // Byte 31 is the spare one, which the converter does not set, so it is not compared. Hex and
  // ToHex even out the spacing of the expected text.
  EXPECT_EQ(ToHex(record.substr(0, 31)), ToHex(Hex(c.recordHex)));
}

TEST_P(SendLayouts, FixedTextBytes) {
  const SendCase& c = GetParam();
  const std::string record = LineToPointFixedText(Line(c.line));
  ASSERT_EQ(record.size(), 49u);
  EXPECT_EQ(record, c.fixedText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendLayouts,
    ::testing::Values(SendCase{"lower_case_point",
                               {"p1", "k", "100", "200.5", "0.000"},
                               "1A 01 FF FF FF FF FF FF  15 FF FF FF FF FF FF FF"
                               "00 00 10 00 00  00 00 20 05 00  00 00 00 00 00",
                               "p1      k       100        200.5      0.000      "},
                      SendCase{"full_widths",
                               {"abcdefgh", "A-1.b_2%", "-123456.789", "1234567.891", "12.3456"},
                               "0B 0C 0D 0E 0F 10 11 12  0B 3F 01 0A 0C 65 02 67"
                               "F1 23 45 67 89  12 34 56 78 91  00 00 01 23 46",
                               "abcdefghA-1.b_2%-123456.7891234567.89112.3456    "},
                      // "点1" and a GBK character whose second byte is 'a': the second byte
                      // is neither upper-cased nor shown as a letter.
                      SendCase{"gbk_name",
                               {"\xB5\xE3"
                                "1",
                                "\x81\x61", "1", "2", "3"},
                               "4A 4A 01 FF FF FF FF FF  4A 4A FF FF FF FF FF FF"
                               "00 00 00 10 00  00 00 00 20 00  00 00 00 30 00",
                               "\xB5\xE3"
                               "1     \x81\x61      1          2          3          "},
                      SendCase{"empty_fields",
                               {"P", "", "1", "2", ""},
                               "1A FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF"
                               "00 00 00 10 00  00 00 00 20 00  00 00 00 00 00",
                               "P" + std::string(15, ' ') + "1" + std::string(10, ' ') + "2" +
                                   std::string(21, ' ')}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(LineToPointRecord, LeavesSpareByteAndRestOfBufferAlone) {
  // 0x5A occurs nowhere in the record for this line, so a write past byte 30 would show.
  std::array<char, 57> buffer;
  buffer.fill('\x5A');
  LineToPointRecord(Line({"P1", "", "1", "2", "3"}), std::span<char>(buffer));
  EXPECT_EQ(buffer[30], '\x00');  // last byte of Z
  for (std::size_t i = 31; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '\x5A') << i;
}

TEST(LineToPointFixedText, WritesOnlyItsBytes) {
  std::array<char, 57> buffer;
  buffer.fill('\x5A');
  LineToPointFixedText(Line({"P1", "", "1", "2", "3"}), std::span<char>(buffer));
  EXPECT_EQ(buffer[48], ' ');
  for (std::size_t i = 49; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '\x5A') << i;
}

// Each buffer is one byte short. The coded record is refused although its 31 written bytes would
// fit, because the spare byte counts towards the size.
TEST(SendLayouts, RefuseBuffersTooShort) {
  std::array<char, 31> small{};
  EXPECT_THROW(LineToPointRecord("P1", std::span<char>(small)), std::length_error);
  std::array<char, 48> small2{};
  EXPECT_THROW(LineToPointFixedText("P1", std::span<char>(small2)), std::length_error);
}

// Names return in capitals and numbers with three decimals, so 7 comes back as 7.000; the expected
// line differs from the sent one for that reason.
TEST(PointRecordRoundTrip, SentRecordReadsBackAsTheLine) {
  const std::string record = LineToPointRecord(Line({"st-12", "wall", "4521.3", "-88.25", "7"}));
  EXPECT_EQ(PointRecordToLine(record), Line({"ST-12", "WALL", "4521.300", "-88.250", "7.000"}));
}

}  // namespace
}  // namespace ostrel
