/*
 * Checks the fixed-column line that holds one point: building it, reading its fields back by byte
 * position, and the pass over a job's lines that drops incomplete points and writes the others
 * anew. Most tests use the builder for both input and expected result, so the first one pins its
 * layout against literal blanks. Widths count bytes, not characters, and a GBK character takes
 * two. Names and coordinates are read one byte short of their column, which is why some rows come
 * back shorter than they went in.
 */
#include "base/point_record_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// The order of the members matters: ReadAll and the braces in the tables below fill them by
// position.
struct Fields {
  std::string name, code, n, e, z;
};

Fields ReadAll(const std::string& line) {
  return {RecordLineName(line), RecordLineCode(line), RecordLineN(line), RecordLineE(line),
          RecordLineZ(line)};
}

// The columns are 9, 9, 12, 12 and 12 bytes, 54 in all. The empty code still takes its nine
// blanks; without them N would not start at byte 18, where it is read.
TEST(PointRecordLine, BuildsFixedColumnsAndReadsBack) {
  const std::string line = BuildPointRecordLine("P1", "", "100", "200", "0.000");
  EXPECT_EQ(line, "P1" + std::string(7, ' ') + std::string(9, ' ') + "100" + std::string(9, ' ') +
                      "200" + std::string(9, ' ') + "0.000" + std::string(7, ' '));
  ASSERT_EQ(line.size(), 54u);
  const Fields f = ReadAll(line);
  EXPECT_EQ(f.name, "P1");
  EXPECT_EQ(f.code, "");
  EXPECT_EQ(f.n, "100");
  EXPECT_EQ(f.e, "200");
  EXPECT_EQ(f.z, "0.000");
}

struct ReadCase {
  const char* label;
  std::string line;
  Fields expected;
};

class RecordLineRead : public ::testing::TestWithParam<ReadCase> {};

// A line may end anywhere: "ABCDEFGH CODE1234 N1" stops at byte 20, inside N, so N is "N1" and E
// and Z are empty. Blanks and control bytes around a field are trimmed. Fields are compared one by
// one so that a failure shows which one is wrong.
TEST_P(RecordLineRead, ReadsFixedRanges) {
  const ReadCase& c = GetParam();
  const Fields f = ReadAll(c.line);
  EXPECT_EQ(f.name, c.expected.name);
  EXPECT_EQ(f.code, c.expected.code);
  EXPECT_EQ(f.n, c.expected.n);
  EXPECT_EQ(f.e, c.expected.e);
  EXPECT_EQ(f.z, c.expected.z);
}

// "\xB5\xE3\xBA\xC5" is a two-character GBK name (4 bytes).
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordLineRead,
    ::testing::Values(
        ReadCase{"empty", "", {"", "", "", "", ""}},
        ReadCase{"twenty_bytes", "ABCDEFGH CODE1234 N1", {"ABCDEFGH", "CODE1234", "N1", "", ""}},
        ReadCase{"nine_byte_name",
                 BuildPointRecordLine("ABCDEFGHI", "C", "1", "2", "3"),
                 {"ABCDEFGH", "C", "1", "2", "3"}},
        ReadCase{"twelve_byte_n",
                 BuildPointRecordLine("P", "", "123456789012", "5", "6"),
                 {"P", "", "12345678901", "5", "6"}},
        ReadCase{"chinese_name",
                 BuildPointRecordLine("\xB5\xE3\xBA\xC5", "", "1", "2", "3"),
                 {"\xB5\xE3\xBA\xC5", "", "1", "2", "3"}},
        ReadCase{"control_bytes_trimmed",
                 BuildPointRecordLine("A\t", "", "1\r", "2", "3\t"),
                 {"A", "", "1", "2", "3"}}),
    [](const auto& p) { return std::string(p.param.label); });

// Four characters of two bytes fill the eight bytes read for a name. Byte 8 must stay blank, as it
// parts the name from the code.
TEST(PointRecordLine, FourCharacterChineseNameFillsReadWidth) {
  const std::string name = "\xB5\xE3\xBA\xC5\xB5\xE3\xBA\xC5";
  const std::string line = BuildPointRecordLine(name, "", "1", "2", "3");
  EXPECT_EQ(line.substr(8, 1), " ");
  EXPECT_EQ(RecordLineName(line), name);
}

// ---- the points a job keeps ----

// One line of a point job and the line kept of it (empty: none).
struct KeptCase {
  const char* label;
  std::string line;
  std::string kept;
};

class KeptLine : public ::testing::TestWithParam<KeptCase> {};

// Name, N and E must each hold something after trimming; the code may be empty, and an empty Z
// becomes 0.000. The contents need not be numbers. Kept lines come out in the standard layout: the
// row that ends after E is 31 bytes long and is expected back with all 54.
TEST_P(KeptLine, FilledPointsOnlyWithTheirZCompleted) {
  const KeptCase& c = GetParam();
  const std::vector<std::string> kept = NormalisePointLines({c.line});
  if (c.kept.empty()) {
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(kept.empty()) << kept.front();
  } else {
    // Stops the test here if the count is wrong, since kept[0] below needs an element.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], c.kept);
  }
}

// "\xB5\xE3\xBA\xC5" is a two-character GBK name (4 bytes).
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptLine,
    ::testing::Values(
        KeptCase{"full", BuildPointRecordLine("P1", "K", "1", "2", "3"),
                 BuildPointRecordLine("P1", "K", "1", "2", "3")},
        KeptCase{"empty_z_becomes_0_000", BuildPointRecordLine("P1", "", "1", "2", ""),
                 BuildPointRecordLine("P1", "", "1", "2", "0.000")},
        KeptCase{"line_ending_after_e", "P1" + std::string(16, ' ') + "1" + std::string(11, ' ') + "2",
                 BuildPointRecordLine("P1", "", "1", "2", "0.000")},
        KeptCase{"blank", "", ""},
        KeptCase{"blanks_and_tabs", " \t  ", ""},
        KeptCase{"name_only", "SHORT", ""},
        KeptCase{"ends_inside_n", "ABCDEFGH CODE1234 N1", ""},
        KeptCase{"no_e", BuildPointRecordLine("P1", "", "1", "", "3"), ""},
        KeptCase{"no_n", BuildPointRecordLine("P1", "", "", "2", "3"), ""},
        KeptCase{"no_name", BuildPointRecordLine("", "K", "1", "2", "3"), ""},
        KeptCase{"n_of_control_bytes", BuildPointRecordLine("P1", "", "\x01\x02", "2", "3"), ""},
        // DEL and bytes of 128 and above are content.
        KeptCase{"n_of_del", BuildPointRecordLine("P1", "", "\x7f", "2", "3"),
                 BuildPointRecordLine("P1", "", "\x7f", "2", "3")},
        KeptCase{"texts_kept_as_they_are", BuildPointRecordLine("T", "", "1O0.5", "abc", "x"),
                 BuildPointRecordLine("T", "", "1O0.5", "abc", "x")},
        KeptCase{"chinese_name", BuildPointRecordLine("\xB5\xE3\xBA\xC5", "", "1", "2", "3"),
                 BuildPointRecordLine("\xB5\xE3\xBA\xC5", "", "1", "2", "3")},
        // A 9-byte name: its last character is cut in half at byte 8 and the
        // fields after it are read one byte along.
        KeptCase{"nine_byte_chinese_name",
                 BuildPointRecordLine("A\xB5\xE3\xBA\xC5\xB5\xE3\xBA\xC5", "", "1", "2", "3"),
                 BuildPointRecordLine("A\xB5\xE3\xBA\xC5\xB5\xE3\xBA", "", "1", "2", "3")},
        KeptCase{"leading_blanks_shift_fields", "  P2     K        1.0         2.0         3.0",
                 BuildPointRecordLine("P2", "K", "1.0", "2.0", "3.0")},
        KeptCase{"text_after_z_dropped",
                 BuildPointRecordLine("P1", "", "1", "2", "3") + "   EXTRA",
                 BuildPointRecordLine("P1", "", "1", "2", "3")}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(KeptPointRecordLine, FitsLongCoordinatesIntoTheirFields) {
  // Table cells may hold more than a line's field: numbers with an exponent
  // keep it, other texts are cut.
  const RecordLineFields fields{"P1", "K", "1234567.12345", "1.2345678E-6", "123456789012345"};
  // N loses its last two bytes and Z its last four, while E is rounded because it has an exponent.
  EXPECT_EQ(KeptPointRecordLine(fields),
            BuildPointRecordLine("P1", "K", "1234567.123", "1.234568E-6", "12345678901"));
  // A Z of blanks is not empty: it stays.
  EXPECT_EQ(KeptPointRecordLine({"P1", "", "1", "2", " "}),
            BuildPointRecordLine("P1", "", "1", "2", " "));
}

TEST(NormalisePointLines, KeepsOrderAndReadsOnlyTheFirst15999Lines) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 16001; ++i) {
    // Every tenth line blank: the cut is by line, not by point kept.
    lines.push_back(i % 10 == 0 ? "" : BuildPointRecordLine("P" + std::to_string(i), "", "1", "2", "3"));
  }
  const std::vector<std::string> kept = NormalisePointLines(lines);
  ASSERT_EQ(kept.size(), 15999u - 1599u);
  EXPECT_EQ(RecordLineName(kept.front()), "P1");
  EXPECT_EQ(RecordLineName(kept[9]), "P11");
  EXPECT_EQ(RecordLineName(kept.back()), "P15999");
}

}  // namespace
}  // namespace ostrel
