#include "base/point_record_line.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

struct Fields {
  std::string name, code, n, e, z;
};

Fields ReadAll(const std::string& line) {
  return {RecordLineName(line), RecordLineCode(line), RecordLineN(line), RecordLineE(line),
          RecordLineZ(line)};
}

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

TEST(PointRecordLine, FourCharacterChineseNameFillsReadWidth) {
  const std::string name = "\xB5\xE3\xBA\xC5\xB5\xE3\xBA\xC5";
  const std::string line = BuildPointRecordLine(name, "", "1", "2", "3");
  EXPECT_EQ(line.substr(8, 1), " ");
  EXPECT_EQ(RecordLineName(line), name);
}

}  // namespace
}  // namespace ostrel
