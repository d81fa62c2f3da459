/*
 * Checks the readers that turn one comma-separated line of a PTS, Cass or Sv300 file into a point
 * record line. Each table row pairs an input line with the expected fields; the shared test runs
 * the row's reader and compares the result with a record line built from those fields. The rows
 * show that a field followed by a comma and the tail after the last comma follow different rules
 * for blanks, width and range. Sv300 is also tested for its error: a line without a comma throws
 * an exception that carries the line.
 */
#include "exchange/comma_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/point_record_line.h"

namespace ostrel {
namespace {

// The fields stand in the order BuildPointRecordLine takes them, N before E. PTS and Cass lines
// carry E first, so their rows show the two swapped: "P1,K,100,200,5" read as Cass expects n "200"
// and e "100".
struct Fields {
  std::string name, code, n, e, z;
};

std::string Line(const Fields& f) { return BuildPointRecordLine(f.name, f.code, f.n, f.e, f.z); }

using Reader = std::string (*)(std::string_view);

struct ReaderCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within its table.
  const char* label;
  Reader read;
  std::string line;
  Fields expected;
};

class CommaLineReaders : public ::testing::TestWithParam<ReaderCase> {};

// Comparing whole record lines also catches a value that was read correctly but put in the wrong
// field.
TEST_P(CommaLineReaders, BuildRecordLine) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(c.read(c.line), Line(c.expected));
}

// PTS order is name, E, N, Z and an optional code. Blanks leave the name before it is cut to 8
// bytes, so "A B C D E F G H I" gives "ABCDEFGH" and not "ABCD". A code in the tail is treated
// differently: "A 1" keeps its blank, and the 9 bytes of "LONGCODE9" are dropped whole instead of
// cut. Mid-line coordinates outside -1000000 to 10000000 become "0", with -1000000 itself still
// kept. Without a code, Z is the tail and keeps its text with no range check.
INSTANTIATE_TEST_SUITE_P(
    Pts, CommaLineReaders,
    ::testing::Values(ReaderCase{"pts_full",
                                 &ParsePtsLine,
                                 "P1,200.000,100.000,5.000,K1",
                                 {"P1", "K1", "100.000", "200.000", "5.000"}},
                      ReaderCase{"pts_no_code",
                                 &ParsePtsLine,
                                 "P1,200.000,100.000,5.000",
                                 {"P1", "", "100.000", "200.000", "5.000"}},
                      ReaderCase{"pts_code_too_long_is_lost",
                                 &ParsePtsLine,
                                 "P1,200,100,5,LONGCODE9",
                                 {"P1", "", "100", "200", "5"}},
                      ReaderCase{"pts_code_of_width_kept",
                                 &ParsePtsLine,
                                 "P1,200,100,5,LONGCODE",
                                 {"P1", "LONGCODE", "100", "200", "5"}},
                      ReaderCase{"pts_long_name_cut",
                                 &ParsePtsLine,
                                 "ABCDEFGHIJ,1,2,3,K",
                                 {"ABCDEFGH", "K", "2", "1", "3"}},
                      ReaderCase{"pts_name_blank_removed",
                                 &ParsePtsLine,
                                 "A 1,1,2,3,K",
                                 {"A1", "K", "2", "1", "3"}},
                      ReaderCase{"pts_long_name_blanks_not_counted",
                                 &ParsePtsLine,
                                 "A B C D E F G H I,1,2,3",
                                 {"ABCDEFGH", "", "2", "1", "3"}},
                      ReaderCase{"pts_tail_keeps_inner_blank",
                                 &ParsePtsLine,
                                 "P1,1,2,3,A 1",
                                 {"P1", "A 1", "2", "1", "3"}},
                      ReaderCase{"pts_empty_line", &ParsePtsLine, "", {"", "", "0", "0", "0"}},
                      ReaderCase{"pts_tail_not_range_checked",
                                 &ParsePtsLine,
                                 "P1,1,2,10000000",
                                 {"P1", "", "2", "1", "10000000"}},
                      ReaderCase{"pts_mid_above_range",
                                 &ParsePtsLine,
                                 "P1,1,10000000.01,3,K",
                                 {"P1", "K", "0", "1", "3"}},
                      ReaderCase{"pts_mid_bottom_kept",
                                 &ParsePtsLine,
                                 "P1,-1000000,2,3,K",
                                 {"P1", "K", "2", "-1000000", "3"}},
                      ReaderCase{"pts_mid_below_range",
                                 &ParsePtsLine,
                                 "P1,-1000000.5,2,3,K",
                                 {"P1", "K", "2", "0", "3"}}),
    [](const auto& p) { return std::string(p.param.label); });

// Cass order is name, code, E, N, Z, so Z is the tail. Mid-line the upper limit 10000000 is kept,
// but in the tail both limits already count as outside and give "0". Width differs too: mid-line
// "1.2345678901234" is cut to the 11 bytes "1.234567890", while the 13 bytes of "3.00000000000" in
// the tail are dropped for "0". An empty field between commas stays empty, whereas a field the
// line never reaches becomes "0". Text that is no number passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cass, CommaLineReaders,
    ::testing::Values(
        ReaderCase{"cass_order", &ParseCassLine, "P1,K,100,200,5", {"P1", "K", "200", "100", "5"}},
        ReaderCase{"cass_extra_fields_ignored",
                   &ParseCassLine,
                   "P1,K,100,200,5,extra,more",
                   {"P1", "K", "200", "100", "5"}},
        ReaderCase{"cass_n_above_range",
                   &ParseCassLine,
                   "P1,K,100,10000001,5",
                   {"P1", "K", "0", "100", "5"}},
        ReaderCase{"cass_n_top_kept_mid_line",
                   &ParseCassLine,
                   "P1,K,100,10000000,5",
                   {"P1", "K", "10000000", "100", "5"}},
        ReaderCase{"cass_z_top_in_tail_dropped",
                   &ParseCassLine,
                   "P1,K,100,200,10000000",
                   {"P1", "K", "200", "100", "0"}},
        ReaderCase{"cass_z_bottom_in_tail_dropped",
                   &ParseCassLine,
                   "P1,K,100,200,-1000000",
                   {"P1", "K", "200", "100", "0"}},
        ReaderCase{"cass_z_inside_tail_kept",
                   &ParseCassLine,
                   "P1,K,100,200,-999999.99",
                   {"P1", "K", "200", "100", "-999999.99"}},
        ReaderCase{"cass_tail_range_read_past_blanks",
                   &ParseCassLine,
                   "P1,K,1,2, 10000000",
                   {"P1", "K", "2", "1", "0"}},
        ReaderCase{"cass_blanks_removed_mid_line",
                   &ParseCassLine,
                   "P 1,K 2,1 00,2 00,3",
                   {"P1", "K2", "200", "100", "3"}},
        ReaderCase{"cass_coordinate_cut_to_width",
                   &ParseCassLine,
                   "P1,K,1.2345678901234,2,3",
                   {"P1", "K", "2", "1.234567890", "3"}},
        // A number with an exponent keeps it (blanks left out first); the
        // range check then reads the fitted value.
        ReaderCase{"cass_exponent_kept_mantissa_rounded",
                   &ParseCassLine,
                   "P1,K,1.2345678E-6,-1.234 5678E-6,3",
                   {"P1", "K", "-1.23457E-6", "1.234568E-6", "3"}},
        ReaderCase{"cass_large_exponent_range_checked_after_fitting",
                   &ParseCassLine,
                   "P1,K,1.23456789E+20,2,3",
                   {"P1", "K", "2", "0", "3"}},
        ReaderCase{"cass_tab_copied_then_trimmed",
                   &ParseCassLine,
                   "P1,\tK,1,2,3\r",
                   {"P1", "K", "2", "1", "3"}},
        ReaderCase{"cass_text_coordinates_kept",
                   &ParseCassLine,
                   "P1,K,abc,2x,zz",
                   {"P1", "K", "2x", "abc", "zz"}},
        ReaderCase{"cass_empty_mid_field_stays_empty",
                   &ParseCassLine,
                   "P1,K,,2,3",
                   {"P1", "K", "2", "", "3"}},
        ReaderCase{"cass_tail_too_long_dropped",
                   &ParseCassLine,
                   "P1,K,1,2,3.00000000000",
                   {"P1", "K", "2", "1", "0"}},
        ReaderCase{"cass_missing_fields", &ParseCassLine, "P1,K", {"P1", "K", "0", "0", "0"}},
        ReaderCase{"cass_empty_line", &ParseCassLine, "", {"", "", "0", "0", "0"}},
        // "点号" (GBK, 4 bytes) fits the name; widths count bytes.
        ReaderCase{"cass_gbk_name",
                   &ParseCassLine,
                   "\xB5\xE3\xBA\xC5\xB5\xE3\xBA\xC5\xB5\xE3,K,1,2,3",
                   {"\xB5\xE3\xBA\xC5\xB5\xE3\xBA\xC5", "K", "2", "1", "3"}}),
    [](const auto& p) { return std::string(p.param.label); });

// After the sequence number come name, code, N, E and Z, so N and E are not swapped here. "1," has
// its comma and is therefore read as a point with an empty name and zero coordinates. Z at the end
// follows the same strict limit as in Cass: 10000000 becomes "0".
INSTANTIATE_TEST_SUITE_P(
    Sv300, CommaLineReaders,
    ::testing::Values(
        ReaderCase{"sv300_sequence_skipped",
                   &ParseSv300Line,
                   "17,P1,K1,100,200,5",
                   {"P1", "K1", "100", "200", "5"}},
        ReaderCase{"sv300_only_sequence", &ParseSv300Line, "1,", {"", "", "0", "0", "0"}},
        ReaderCase{"sv300_tail_checked",
                   &ParseSv300Line,
                   "1,P1,K1,100,200,10000000",
                   {"P1", "K1", "100", "200", "0"}}),
    [](const auto& p) { return std::string(p.param.label); });

struct Sv300ErrorCase {
  const char* label;
  std::string line;
};

class Sv300LineWithoutComma : public ::testing::TestWithParam<Sv300ErrorCase> {};

// FAIL records the failure and returns from the test, so the catch below cannot hide a missing
// exception. An exception of another type is not caught here, and gtest reports it as a failure.
TEST_P(Sv300LineWithoutComma, ThrowsWithTheLine) {
  const std::string& line = GetParam().line;
  try {
    ParseSv300Line(line);
    FAIL() << "no error for a line without comma";
  } catch (const Sv300LineError& e) {
    // The error must hand back the input byte for byte, including an empty line and GBK bytes, so
    // that a caller can show which line was refused.
    EXPECT_EQ(e.line(), line);
    // Only the presence of a message is fixed; its wording may change without touching this test.
    EXPECT_STRNE(e.what(), "");
  }
}

// The empty line is an error here, unlike in the PTS and Cass tables, where it gives an empty name
// and zeros.
INSTANTIATE_TEST_SUITE_P(Cases, Sv300LineWithoutComma,
                         ::testing::Values(Sv300ErrorCase{"empty", ""},
                                           Sv300ErrorCase{"text", "P1 100 200 5"},
                                           Sv300ErrorCase{"gbk", "\xB5\xE3"}),
                         [](const auto& p) { return std::string(p.param.label); });

// EXPECT_THROW also accepts derived types, so this holds the rule that a handler for
// std::runtime_error catches the reader's error as well.
TEST(Sv300LineError, IsARuntimeError) { EXPECT_THROW(ParseSv300Line("x"), std::runtime_error); }

}  // namespace
}  // namespace ostrel
