/*
 * Checks the exchange formats in both directions between point record lines and file text. Writers
 * are tried on single points first, then through BuildExportFile, which adds what a single point
 * lacks: line ends, Sv300's numbers, the SCS2002 count line and closing "E", and the DXF head and
 * tail. A fixture job is then exported and compared with stored files. The CSV and SCS2002 readers
 * go the other way, from text to record lines, and the last test joins both directions by reading
 * an exported SCS2002 file back.
 */
#include "exchange/data_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "base/line_file.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

// "控制点" and "房角" in GBK.
const std::string kGbkName = "\xBF\xD8\xD6\xC6\xB5\xE3";
const std::string kGbkCode = "\xB7\xBF\xBD\xC7";

// Takes N before E, whatever order the format under test uses; the expected texts below depend on
// this.
std::string Line(std::string_view name, std::string_view code, std::string_view n,
                 std::string_view e, std::string_view z) {
  return BuildPointRecordLine(name, code, n, e, z);
}

// OSTREL_TEST_DATA_DIR must be defined as a string when this test is compiled. The name is
// relative to the "exchange" folder below it.
std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name);
}

// ---- One point through every writer ----

struct WriterCase {
  const char* label;
  std::string line;
  std::string pts;
  std::string sv300;
  std::string cass;
  std::string csv;
  // Five lines, one per field, each with its own line end. The other expected texts in this struct
  // are single lines without one, because BuildExportFile adds it.
  std::string scsGroup;
};

class WritersTest : public testing::TestWithParam<WriterCase> {};

// Distinct N and E values make a swapped order visible. For P2 with N 1 and E 2, PTS and Cass
// write "2,1", while Sv300, CSV and SCS2002 keep N first. The Sv300 line has no sequence number
// yet; that depends on the point's place in the file and comes from BuildExportFile.
TEST_P(WritersTest, WritesTheTrimmedFieldsInTheFormatsOrder) {
  const WriterCase& c = GetParam();
  EXPECT_EQ(FormatPtsLine(c.line), c.pts);
  EXPECT_EQ(FormatSv300Line(c.line), c.sv300);
  EXPECT_EQ(FormatCassLine(c.line), c.cass);
  EXPECT_EQ(FormatCsvLine(c.line), c.csv);
  EXPECT_EQ(FormatScs2002Group(c.line), c.scsGroup);
}

// An empty code is handled per format: PTS keeps the comma before it and so ends in one, Sv300 and
// Cass keep an empty second field, SCS2002 keeps an empty line, and CSV leaves out the fifth field
// together with its comma.
INSTANTIATE_TEST_SUITE_P(
    Points, WritersTest,
    testing::Values(
        WriterCase{"EmptyCode", Line("P1", "", "100.000", "200.000", "5.000"),
                   "P1,200.000,100.000,5.000,", "P1,,100.000,200.000,5.000",
                   "P1,,200.000,100.000,5.000", "\"P1\",\"100.000\",\"200.000\",\"5.000\"",
                   "P1\r\n\r\n100.000\r\n200.000\r\n5.000\r\n"},
        WriterCase{"WithCode", Line("P2", "K1", "1", "2", "3"), "P2,2,1,3,K1", "P2,K1,1,2,3",
                   "P2,K1,2,1,3", "\"P2\",\"1\",\"2\",\"3\",\"K1\"",
                   "P2\r\nK1\r\n1\r\n2\r\n3\r\n"},
        // Numbers are written as their text stands: no reformatting.
        WriterCase{"NumbersAsText", Line("X", "", "-0.5", "1e3", "abc"), "X,1e3,-0.5,abc,",
                   "X,,-0.5,1e3,abc", "X,,1e3,-0.5,abc",
                   "\"X\",\"-0.5\",\"1e3\",\"abc\"", "X\r\n\r\n-0.5\r\n1e3\r\nabc\r\n"},
        WriterCase{"GbkAndInnerBlank", Line(kGbkName, "A B", "1.0", "2.0", "3.0"),
                   kGbkName + ",2.0,1.0,3.0,A B", kGbkName + ",A B,1.0,2.0,3.0",
                   kGbkName + ",A B,2.0,1.0,3.0",
                   "\"" + kGbkName + "\",\"1.0\",\"2.0\",\"3.0\",\"A B\"",
                   kGbkName + "\r\nA B\r\n1.0\r\n2.0\r\n3.0\r\n"},
        // A quote inside a field is left alone by the CSV writer.
        WriterCase{"QuoteInName", Line("A\"B", "", "1", "2", "3"), "A\"B,2,1,3,", "A\"B,,1,2,3",
                   "A\"B,,2,1,3", "\"A\"B\",\"1\",\"2\",\"3\"", "A\"B\r\n\r\n1\r\n2\r\n3\r\n"},
        // A blank line has five empty fields.
        WriterCase{"BlankLine", "", ",,,,", ",,,,", ",,,,", "\"\",\"\",\"\",\"\"",
                   "\r\n\r\n\r\n\r\n\r\n"}),
    [](const testing::TestParamInfo<WriterCase>& p) { return std::string(p.param.label); });

// In DXF, groups 10, 20 and 30 are X, Y and Z, so E (200) goes to X and N (100) to Y. The name
// follows as a TEXT entity of height 0.2 (group 40) with its content in group 1, and the code "K"
// is not written. The last line has no line end, since BuildExportFile adds it.
TEST(FormatDxfPoint, PointOnLayerPointAndNameAsTextAtTheSamePlace) {
  EXPECT_EQ(FormatDxfPoint(Line("P1", "K", "100.000", "200.000", "5.000")),
            "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n200.000\r\n20\r\n100.000\r\n30\r\n5.000\r\n"
            "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n200.000\r\n20\r\n100.000\r\n30\r\n5.000\r\n"
            "40\r\n0.2\r\n1\r\nP1");
}

// ---- The user-defined line ----

struct UserLineCase {
  const char* label;
  // Each entry selects a field: 0 is the name, 1 N, 2 E, 3 Z and 4 the code. {3, 1, 2, 4, 0}
  // therefore gives Z, N, E, code, name.
  std::array<int, 5> order;
  int addSequence;
  std::string code;
  std::string expected;
};

class UserLineTest : public testing::TestWithParam<UserLineCase> {};

// The 7 is the point's sequence number and reaches the line only when AddSequence is 1. FormatName
// is set but does not appear in the output.
TEST_P(UserLineTest, FieldsInTheChosenOrder) {
  const UserLineCase& c = GetParam();
  UserDefinedFormat format;
  format.FormatName = "F";
  format.FieldOrder = c.order;
  format.AddSequence = c.addSequence;
  EXPECT_EQ(FormatUserDefinedLine(7, Line("P7", c.code, "100.000", "200.000", "5.000"), format),
            c.expected);
}

// Whether an empty field keeps its comma depends on its position and not on which field it is. An
// empty code in fourth place gives "200.000,,P7", but in fifth place the line simply ends after
// the field before it. The order need not use each field once: five zeros write the name five
// times.
INSTANTIATE_TEST_SUITE_P(
    Orders, UserLineTest,
    testing::Values(
        UserLineCase{"ZNECodeNameWithSequence", {3, 1, 2, 4, 0}, 1, "K",
                     "7,5.000,100.000,200.000,K,P7"},
        // An empty field inside the line keeps its commas.
        UserLineCase{"EmptyCodeInsideKeepsItsPlace", {3, 1, 2, 4, 0}, 1, "",
                     "7,5.000,100.000,200.000,,P7"},
        // An empty fifth field adds nothing, not even the comma.
        UserLineCase{"EmptyCodeLastIsLeftOut", {0, 1, 2, 3, 4}, 0, "", "P7,100.000,200.000,5.000"},
        UserLineCase{"CodeLast", {0, 1, 2, 3, 4}, 0, "K", "P7,100.000,200.000,5.000,K"},
        UserLineCase{"RepeatedField", {0, 0, 0, 0, 0}, 0, "", "P7,P7,P7,P7,P7"},
        UserLineCase{"SequenceWithoutFifth", {1, 2, 3, 0, 4}, 1, "",
                     "7,100.000,200.000,5.000,P7"}),
    [](const testing::TestParamInfo<UserLineCase>& p) { return std::string(p.param.label); });

// ---- Whole files ----

struct FileCase {
  const char* label;
  ExportFormat format;
  std::vector<std::string> lines;
  std::string expected;
};

class ExportFileTest : public testing::TestWithParam<FileCase> {};

// The fallback format is passed in each case, so the UserFallback row also pins what
// ExportFallbackFormat contains.
TEST_P(ExportFileTest, WholeFile) {
  const FileCase& c = GetParam();
  EXPECT_EQ(BuildExportFile(c.lines, c.format, ExportFallbackFormat()), c.expected);
}

// One point without a code and one with it, so a file holding both shows each form side by side.
const std::string kP1 = Line("P1", "", "100.000", "200.000", "5.000");
const std::string kP2 = Line("P2", "K2", "1.000", "2.000", "3.000");

// Line ends differ by format. PTS, Sv300, Cass, CSV and user-defined files end each line with CR
// LF, including the last, while SCS2002 stops right after "E" and DXF right after "EOF". An
// SCS2002 file has 5 lines per point plus the count and the "E": 7 for one point, 12 for two.
// Without points the files are empty, except DXF, which still writes its section head and tail.
INSTANTIATE_TEST_SUITE_P(
    Files, ExportFileTest,
    testing::Values(
        FileCase{"EmptyPts", ExportFormat::Pts, {}, ""},
        // No count line and no "E" without points.
        FileCase{"EmptyScs2002", ExportFormat::Scs2002, {}, ""},
        FileCase{"EmptySv300", ExportFormat::Sv300, {}, ""},
        FileCase{"EmptyCass", ExportFormat::Cass, {}, ""},
        FileCase{"EmptyCsv", ExportFormat::Csv, {}, ""},
        FileCase{"EmptyUser", ExportFormat::UserDefined, {}, ""},
        FileCase{"EmptyDxfHasHeadAndTail", ExportFormat::Dxf, {},
                 "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF"},
        FileCase{"OnePointScs2002IsSevenLines", ExportFormat::Scs2002, {kP1},
                 "1\r\nP1\r\n\r\n100.000\r\n200.000\r\n5.000\r\nE"},
        FileCase{"TwoPointsScs2002", ExportFormat::Scs2002, {kP1, kP2},
                 "2\r\nP1\r\n\r\n100.000\r\n200.000\r\n5.000\r\n"
                 "P2\r\nK2\r\n1.000\r\n2.000\r\n3.000\r\nE"},
        // The last point keeps all five of its lines even with an empty Z,
        // so the count line stays true and the file reads back.
        FileCase{"Scs2002LastPointWithEmptyZ", ExportFormat::Scs2002,
                 {Line("P1", "", "1", "2", "")}, "1\r\nP1\r\n\r\n1\r\n2\r\n\r\nE"},
        FileCase{"Sv300NumbersFromOne", ExportFormat::Sv300, {kP1, kP2},
                 "1,P1,,100.000,200.000,5.000\r\n2,P2,K2,1.000,2.000,3.000\r\n"},
        FileCase{"PtsEndsInCommaWithoutCode", ExportFormat::Pts, {kP1},
                 "P1,200.000,100.000,5.000,\r\n"},
        FileCase{"CassNameCodeENZ", ExportFormat::Cass, {kP1}, "P1,,200.000,100.000,5.000\r\n"},
        FileCase{"CsvNoFifthFieldWithoutCode", ExportFormat::Csv, {kP1, kP2},
                 "\"P1\",\"100.000\",\"200.000\",\"5.000\"\r\n"
                 "\"P2\",\"1.000\",\"2.000\",\"3.000\",\"K2\"\r\n"},
        // The fallback format: name, N, E, Z, code only when present, no number.
        FileCase{"UserFallback", ExportFormat::UserDefined, {kP1, kP2},
                 "P1,100.000,200.000,5.000\r\nP2,1.000,2.000,3.000,K2\r\n"},
        FileCase{"DxfOnePoint", ExportFormat::Dxf, {kP1},
                 "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
                 "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n200.000\r\n20\r\n100.000\r\n30\r\n5.000\r\n"
                 "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n200.000\r\n20\r\n100.000\r\n30\r\n5.000\r\n"
                 "40\r\n0.2\r\n1\r\nP1\r\n"
                 "0\r\nENDSEC\r\n0\r\nEOF"}),
    [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.label); });

// The fixture job written in every format, compared with files checked by
// hand (GBK names and codes, an inner blank, a negative zero-ish value).
struct GoldenCase {
  ExportFormat format;
  const char* file;
};

class GoldenExportTest : public testing::TestWithParam<GoldenCase> {};

// The comparison covers the whole file, so line ends and the end of the file count as much as the
// fields. An intended change to a writer needs its stored file changed with it.
TEST_P(GoldenExportTest, FixtureJobMatchesTheCheckedFile) {
  const std::vector<std::string> lines = SplitLines(Fixture("points.BDT"));
  UserDefinedFormat user = ExportFallbackFormat();
  // Z, N, E, code, name with a leading number: deliberately unlike the fallback's order, so the
  // user-defined file shows that the format passed in is the one used.
  user.FieldOrder = {3, 1, 2, 4, 0};
  user.AddSequence = 1;
  EXPECT_EQ(BuildExportFile(lines, GetParam().format, user), Fixture(GetParam().file));
}

// DxfHeader is exercised only here; the table of small files above has no row for it.
INSTANTIATE_TEST_SUITE_P(Formats, GoldenExportTest,
                         testing::Values(GoldenCase{ExportFormat::Pts, "points.pts"},
                                         GoldenCase{ExportFormat::Scs2002, "points_scs2002.dat"},
                                         GoldenCase{ExportFormat::Sv300, "points_sv300.dat"},
                                         GoldenCase{ExportFormat::Cass, "points_cass.DAT"},
                                         GoldenCase{ExportFormat::Csv, "points.CSV"},
                                         GoldenCase{ExportFormat::Dxf, "points.DXF"},
                                         GoldenCase{ExportFormat::UserDefined, "points_user.txt"},
                                         GoldenCase{ExportFormat::DxfHeader, "points_header.DXF"}),
                         [](const testing::TestParamInfo<GoldenCase>& p) {
                           // The cases have no label, so the enum value serves as the name. A
                           // second row for the same format would repeat a name, which gtest does
                           // not allow.
                           return std::to_string(static_cast<int>(p.param.format));
                         });

// ---- CSV reader ----

struct CsvCase {
  const char* label;
  std::string line;
  // Listed in record order, with the code second, although a CSV line has it last.
  std::string name, code, n, e, z;
};

class CsvReaderTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvReaderTest, Fields) {
  const CsvCase& c = GetParam();
  EXPECT_EQ(ParseCsvLine(c.line), BuildPointRecordLine(c.name, c.code, c.n, c.e, c.z));
}

// Fields are name, N, E, Z, code, and a blank outside quotes separates like a comma. "P
// 1,100,200,5" thus splits into five fields: name P, N 1, E 100, Z 200, code 5. Blanks next to a
// comma add no extra field. Missing or empty coordinates become "0.000". Coordinates are fitted to
// 11 bytes, so "123456789.0123" becomes "123456789.0". The NUL row passes its length of 9, because
// a std::string built from the bare literal would stop at the NUL and never hold the ",9" after
// it.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvReaderTest,
    testing::Values(
        CsvCase{"Quoted", "\"P1\",\"100.000\",\"200.000\",\"5.000\",\"K1\"", "P1", "K1", "100.000",
                "200.000", "5.000"},
        CsvCase{"Unquoted", "P1,100,200,5,K1", "P1", "K1", "100", "200", "5"},
        CsvCase{"NoCode", "\"P1\",\"100.000\",\"200.000\",\"5.000\"", "P1", "", "100.000", "200.000",
                "5.000"},
        // Quotes keep an inner blank; without them the blank separates fields.
        CsvCase{"QuotedInnerBlankKept", "\"P 1\",100,200,5", "P 1", "", "100", "200", "5"},
        CsvCase{"UnquotedInnerBlankSplits", "P 1,100,200,5", "P", "5", "1", "100", "200"},
        CsvCase{"DoubledQuoteIsOneQuote", "\"A\"\"B\",1,2,3", "A\"B", "", "1", "2", "3"},
        CsvCase{"TwoCommasGiveAnEmptyField", "P1,,200,5", "P1", "", "0.000", "200", "5"},
        CsvCase{"TrailingCommaAddsNoField", "P1,1,2,3,", "P1", "", "1", "2", "3"},
        CsvCase{"BlanksAroundCommas", "  P1 ,  1 ,\t2 , 3  ", "P1", "", "1", "2", "3"},
        CsvCase{"EmptyLine", "", "", "", "0.000", "0.000", "0.000"},
        CsvCase{"QuotedEmptyCoordinates", "\"P\",\"\",\" \",\"\"", "P", "", "0.000", "0.000",
                "0.000"},
        CsvCase{"SixthFieldIgnored", "P,1,2,3,K,extra", "P", "K", "1", "2", "3"},
        // No range check: the text is kept as it stands.
        CsvCase{"NoRangeCheck", "P,99999999,-5000000,abc", "P", "", "99999999", "-5000000", "abc"},
        CsvCase{"WidthsCut", "\"ABCDEFGHIJ\",123456789.0123,1,2,\"CODE12345\"", "ABCDEFGH",
                "CODE1234", "123456789.0", "1", "2"},
        // A quoted blank-edged name is trimmed after unquoting.
        CsvCase{"ExponentKeptMantissaRounded", "P,1.2345678E-6,\"-1.2345678E-10\",1", "P", "",
                "1.234568E-6", "-1.2346E-10", "1"},
        CsvCase{"QuotedNameTrimmed", "\"  P1  \",1,2,3", "P1", "", "1", "2", "3"},
        CsvCase{"GbkName", "\"" + kGbkName + "\",1,2,3,\"" + kGbkCode + "\"", kGbkName, kGbkCode,
                "1", "2", "3"},
        // An unclosed quote runs to the end of the line.
        CsvCase{"UnclosedQuote", "\"P1,1,2,3", "P1,1,2,3", "", "0.000", "0.000", "0.000"},
        // A NUL byte ends the line's text.
        CsvCase{"NulEndsText", std::string("P1,1,2\0,9", 9), "P1", "", "1", "2", "0.000"}),
    [](const testing::TestParamInfo<CsvCase>& p) { return std::string(p.param.label); });

// ---- SCS2002 reader ----

struct ScsCoordinateCase {
  const char* text;
  const char* expected;
};

class ScsCoordinateTest : public testing::TestWithParam<ScsCoordinateCase> {};

// The text is read as a number and written anew with three decimals, unlike the comma readers,
// which keep the text they find.
TEST_P(ScsCoordinateTest, ThreeDecimals) {
  EXPECT_EQ(Scs2002Coordinate(GetParam().text), GetParam().expected);
}

// Only the leading number counts, so "  -12.3abc" gives "-12.300", and text without one gives
// zero. Both limits, -1000000 and 10000000, are still accepted, and values beyond them, even by
// 0.001, become "0.000", as do nan and inf. -0.0001 rounds to zero and must lose its sign. No name
// generator is given, because texts such as ".5" cannot be test names; gtest numbers the cases
// instead.
INSTANTIATE_TEST_SUITE_P(Values, ScsCoordinateTest,
                         testing::Values(ScsCoordinateCase{"123.4567", "123.457"},
                                         ScsCoordinateCase{"100", "100.000"},
                                         ScsCoordinateCase{"  -12.3abc", "-12.300"},
                                         ScsCoordinateCase{".5", "0.500"},
                                         ScsCoordinateCase{"abc", "0.000"},
                                         ScsCoordinateCase{"", "0.000"},
                                         ScsCoordinateCase{"-1000000.5", "0.000"},
                                         ScsCoordinateCase{"-1000000", "-1000000.000"},
                                         ScsCoordinateCase{"10000000", "10000000.000"},
                                         ScsCoordinateCase{"10000000.001", "0.000"},
                                         ScsCoordinateCase{"1e3", "1000.000"},
                                         ScsCoordinateCase{"-0.0001", "0.000"},
                                         ScsCoordinateCase{"nan", "0.000"},
                                         ScsCoordinateCase{"inf", "0.000"}));

struct ScsFileCase {
  const char* label;
  std::string text;
  bool accepted;
  // Compared only for accepted files; refused ones leave it empty.
  std::vector<std::string> lines;
};

class ScsFileTest : public testing::TestWithParam<ScsFileCase> {};

TEST_P(ScsFileTest, AcceptanceAndPoints) {
  const ScsFileCase& c = GetParam();
  const auto lines = ReadScs2002Lines(SplitLines(c.text));
  // Must be an ASSERT: it ends the test on a mismatch, so the optional is never dereferenced while
  // empty.
  ASSERT_EQ(lines.has_value(), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(*lines, c.lines);
  }
}

// A file is accepted only as a count line, groups of five lines and a final "E". "WrongRemainder"
// has 8 lines, leaving 6 between count and "E", which is no multiple of five. The count must be
// plain digits once outer blanks are gone, so "01" and "+1" fail. One line end after "E" is fine,
// but a second makes an empty last line and the file is refused, as is a count of 0 with no
// groups. Bad coordinates do not refuse a file; they become "0.000".
INSTANTIATE_TEST_SUITE_P(
    Files, ScsFileTest,
    testing::Values(
        ScsFileCase{"OnePoint",
                    "1\r\nP1\r\nK1\r\n100\r\n200\r\n5\r\nE",
                    true,
                    {Line("P1", "K1", "100.000", "200.000", "5.000")}},
        // Name trimmed, code kept as it stands, widths cut.
        ScsFileCase{"NameTrimmedCodeAsItStands",
                    "1\n  ABCDEFGHIJ  \n K  \n1\n2\n3\nE\n",
                    true,
                    {Line("ABCDEFGH", " K  ", "1.000", "2.000", "3.000")}},
        ScsFileCase{"BlanksAroundCountAndE", " 1 \nP\n\n1\n2\n3\n  E \t", true,
                    {Line("P", "", "1.000", "2.000", "3.000")}},
        ScsFileCase{"ValuesOutOfRangeAndText", "1\nP\nC\n-1000001\nabc\n123.4567\nE", true,
                    {Line("P", "C", "0.000", "0.000", "123.457")}},
        // Values at the wide end are cut to 11 bytes.
        ScsFileCase{"WideValueCut", "1\nP\n\n9999999.9999\n1\n1\nE", true,
                    {Line("P", "", "10000000.00", "1.000", "1.000")}},
        ScsFileCase{"EmptyLineAfterE", "1\nP\n\n1\n2\n3\nE\n\n", false, {}},
        ScsFileCase{"LastLineNotE", "1\nP\n\n1\n2\n3\nF", false, {}},
        ScsFileCase{"LowerCaseE", "1\nP\n\n1\n2\n3\ne", false, {}},
        ScsFileCase{"LeadingZeroCount", "01\nP\n\n1\n2\n3\nE", false, {}},
        ScsFileCase{"SignedCount", "+1\nP\n\n1\n2\n3\nE", false, {}},
        ScsFileCase{"TooShort", "0\nE", false, {}},
        ScsFileCase{"Empty", "", false, {}},
        ScsFileCase{"WrongRemainder", "1\nP\n\n1\n2\n3\n4\nE", false, {}}),
    [](const testing::TestParamInfo<ScsFileCase>& p) { return std::string(p.param.label); });

// The number of lines fits the format here, which leaves the count line as the only thing that can
// decide.
TEST(ReadScs2002Lines, CountLineMustMatchTheGroups) {
  // 22 lines: four groups, but the count says 3.
  std::vector<std::string> lines{"3"};
  for (int p = 0; p < 4; ++p) {
    for (const char* v : {"P", "", "1", "2", "3"}) lines.emplace_back(v);
  }
  lines.emplace_back("E");
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_FALSE(ReadScs2002Lines(lines).has_value());
  // The same lines pass once the count is right, so the refusal above came from the count and
  // nothing else.
  lines.front() = "4";
  EXPECT_TRUE(ReadScs2002Lines(lines).has_value());
}

// Points beyond the limit are dropped without refusing the file: the count 16001 matches the
// groups, so the file is accepted, and P16000 and P16001 are left out. The count line is checked
// against what the file holds, not against what is kept.
TEST(ReadScs2002Lines, KeepsTheFirst15999Points) {
  std::vector<std::string> lines{"16001"};
  for (int p = 0; p < 16001; ++p) {
    lines.push_back("P" + std::to_string(p + 1));
    for (const char* v : {"", "1", "2", "3"}) lines.emplace_back(v);
  }
  lines.emplace_back("E");
  const auto points = ReadScs2002Lines(lines);
  ASSERT_TRUE(points.has_value());
  ASSERT_EQ(points->size(), 15999u);
  // Checking the last name shows that the points are kept from the front and in order; the size
  // alone would not.
  EXPECT_EQ(RecordLineName(points->back()), "P15999");
}

// What the SCS2002 writer produces, the SCS2002 reader takes back.
TEST(Scs2002, ExportedFileReadsBack) {
  // Only names and codes are compared. The reader rewrites coordinates with three decimals, so a
  // "1" in the job would come back as "1.000" and the texts could differ without an error.
  const std::vector<std::string> lines = SplitLines(Fixture("points.BDT"));
  const auto back = ReadScs2002Lines(SplitLines(BuildExportFile(lines, ExportFormat::Scs2002, {})));
  ASSERT_TRUE(back.has_value());
  // Must hold before the loop indexes both lists. It also limits the fixture to 15999 points,
  // since the reader keeps no more than that.
  ASSERT_EQ(back->size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(RecordLineName((*back)[i]), RecordLineName(lines[i]));
    EXPECT_EQ(RecordLineCode((*back)[i]), RecordLineCode(lines[i]));
  }
}

}  // namespace
}  // namespace ostrel
