#include "exchange/landxml.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/line_file.h"
#include "base/number_text.h"
#include "base/point_record_line.h"
#include "exchange/data_format.h"

namespace ostrel {
namespace {

std::string DataFile(const std::string& name) {
  return ReadFileBytes(std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name);
}

std::vector<std::string> FixturePoints() {
  return NormalisePointLines(SplitLines(DataFile("points.BDT")));
}

const LandXmlStamp kStamp{"2026-12-18", "07:40:00"};

// A LandXML file around `points`: its CgPoint elements start on line 4
// (after `units` when it holds no line end).
std::string Wrapped(const std::string& points, const std::string& units = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\" "
         "date=\"2026-01-01\" time=\"00:00:00\">\n" +
         units + "<CgPoints>\n" + points + "</CgPoints>\n</LandXML>\n";
}

// The expected file was written by hand: the fixture job's four points,
// names and codes in UTF-8, the Chinese ones included.
TEST(LandXml, FileOfTheFixtureJob) {
  EXPECT_EQ(BuildLandXmlFile(FixturePoints(), kStamp), DataFile("points.xml"));
}

// No copy of the LandXML 1.2 schema comes with Debian, so the file is held
// against the schema's rules for what it writes, as published with the
// schema (LandXML-1.2.xsd):
//  - the root is LandXML in the namespace http://www.landxml.org/schema/LandXML-1.2,
//    with the required attributes date (xs:date), time (xs:time) and version;
//  - Units holds one Metric whose required attributes areaUnit, linearUnit,
//    volumeUnit, temperatureUnit and pressureUnit, and the optional
//    angularUnit and directionUnit, take values of their enumerations;
//  - CgPoints holds CgPoint elements; a CgPoint's text is a Point, a list of
//    two or three xs:double (northing, easting, elevation), and name, code
//    and desc are strings.
TEST(LandXml, FileKeepsTheSchemasElementRules) {
  std::vector<std::string> lines = FixturePoints();
  lines.push_back(BuildPointRecordLine("E", "", "-1.5E-3", "+7.", ".25"));
  const std::string file = BuildLandXmlFile(lines, LandXmlStampNow());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(file.data(), file.size(), pugi::parse_default | pugi::parse_declaration));
  EXPECT_STREQ(doc.first_child().attribute("encoding").value(), "UTF-8");

  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "LandXML");
  EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.landxml.org/schema/LandXML-1.2");
  EXPECT_STREQ(root.attribute("version").value(), "1.2");
  EXPECT_TRUE(std::regex_match(root.attribute("date").value(), std::regex(R"(\d{4}-\d{2}-\d{2})")));
  EXPECT_TRUE(std::regex_match(root.attribute("time").value(), std::regex(R"(\d{2}:\d{2}:\d{2})")));

  const pugi::xml_node metric = root.child("Units").child("Metric");
  ASSERT_TRUE(metric);
  EXPECT_EQ(std::distance(root.child("Units").begin(), root.child("Units").end()), 1);
  const std::vector<std::pair<const char*, std::set<std::string>>> enumerations = {
      {"areaUnit", {"hectare", "squareMeter", "squareMillimeter", "squareCentimeter"}},
      {"linearUnit", {"millimeter", "centimeter", "meter", "kilometer"}},
      {"volumeUnit", {"cubicMeter", "liter", "hectareMeter"}},
      {"temperatureUnit", {"celsius", "kelvin"}},
      {"pressureUnit", {"HPA", "milliBars", "mmHG", "millimeterHG"}},
      {"angularUnit", {"radians", "grads", "decimal degrees", "decimal dd.mm.ss"}},
      {"directionUnit", {"radians", "grads", "decimal degrees", "decimal dd.mm.ss"}},
  };
  for (const auto& [attribute, values] : enumerations) {
    EXPECT_TRUE(values.count(metric.attribute(attribute).value())) << attribute;
  }

  const std::regex xsDouble(R"([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)");
  const pugi::xml_node points = root.child("CgPoints");
  std::size_t count = 0;
  for (const pugi::xml_node& point : points.children()) {
    EXPECT_STREQ(point.name(), "CgPoint");
    for (const pugi::xml_attribute& a : point.attributes()) {
      const std::string name = a.name();
      EXPECT_TRUE(name == "name" || name == "code" || name == "desc") << name;
    }
    EXPECT_STREQ(point.attribute("code").value(), point.attribute("desc").value());
    std::istringstream values(point.child_value());
    std::vector<std::string> words{std::istream_iterator<std::string>(values), {}};
    EXPECT_TRUE(words.size() == 2 || words.size() == 3) << point.child_value();
    for (const std::string& word : words) EXPECT_TRUE(std::regex_match(word, xsDouble)) << word;
    ++count;
  }
  EXPECT_EQ(count, lines.size());
}

// Names and codes that XML must escape come back as they were; a control
// byte, which XML 1.0 cannot carry at all, becomes '?'.
TEST(LandXml, EscapedTextsReadBack) {
  const std::vector<std::string> lines = {
      BuildPointRecordLine("A&<B>\"'", "x&y", "1.000", "2.000", "3.000"),
      BuildPointRecordLine("C\x01" "D", "", "4", "5", "6"),
  };
  const std::string file = BuildLandXmlFile(lines, kStamp);
  EXPECT_NE(file.find("name=\"A&amp;&lt;B>&quot;'\""), std::string::npos) << file;
  const auto read = ReadLandXmlPoints(file);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->lines.size(), 2u);
  EXPECT_EQ(read->lines[0], lines[0]);
  EXPECT_EQ(RecordLineName(read->lines[1]), "C?D");
}

TEST(LandXml, FixtureJobComesBackUnchanged) {
  const std::vector<std::string> lines = FixturePoints();
  const auto read = ReadLandXmlPoints(BuildLandXmlFile(lines, kStamp));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->total, lines.size());
  EXPECT_EQ(NormalisePointLines(read->lines), lines);
}

// What the reader takes from files of other programs.
struct ReadCase {
  const char* label;
  std::string file;
  std::vector<std::string> lines;
};

class LandXmlReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(LandXmlReadTest, Reads) {
  const ReadCase& c = GetParam();
  const auto read = ReadLandXmlPoints(c.file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lines, c.lines);
}

std::string Line(std::string_view name, std::string_view code, std::string_view n,
                 std::string_view e, std::string_view z) {
  return BuildPointRecordLine(name, code, n, e, z);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LandXmlReadTest,
    testing::Values(
        ReadCase{"prefixed_names",
                 "<lx:LandXML xmlns:lx=\"http://www.landxml.org/schema/LandXML-1.2\">"
                 "<lx:CgPoints><lx:CgPoint name=\"1\">1 2 3</lx:CgPoint></lx:CgPoints></lx:LandXML>",
                 {Line("1", "", "1", "2", "3")}},
        ReadCase{"nested_groups_in_file_order",
                 Wrapped("<CgPoint name=\"A\">1 2 3</CgPoint><CgPoints name=\"g\">"
                         "<CgPoint name=\"B\">4 5 6</CgPoint></CgPoints><CgPoint name=\"C\">7 8 9</CgPoint>"),
                 {Line("A", "", "1", "2", "3"), Line("B", "", "4", "5", "6"), Line("C", "", "7", "8", "9")}},
        ReadCase{"no_elevation", Wrapped("<CgPoint name=\"A\">\n 1.5\t2.5 \n</CgPoint>"),
                 {Line("A", "", "1.5", "2.5", "0.000")}},
        ReadCase{"desc_when_no_code", Wrapped("<CgPoint name=\"A\" desc=\"WALL\">1 2 3</CgPoint>"),
                 {Line("A", "WALL", "1", "2", "3")}},
        ReadCase{"code_before_desc", Wrapped("<CgPoint name=\"A\" code=\"K\" desc=\"WALL\">1 2 3</CgPoint>"),
                 {Line("A", "K", "1", "2", "3")}},
        ReadCase{"oid_then_place_for_a_missing_name",
                 Wrapped("<CgPoint oID=\"X9\">1 2 3</CgPoint><CgPoint>4 5 6</CgPoint>"),
                 {Line("X9", "", "1", "2", "3"), Line("2", "", "4", "5", "6")}},
        ReadCase{"reference_takes_the_named_points_coordinates",
                 Wrapped("<CgPoint name=\"B\" pntRef=\"A\"/><CgPoint name=\"A\">1 2 3</CgPoint>"),
                 {Line("B", "", "1", "2", "3"), Line("A", "", "1", "2", "3")}},
        // Cut to 8 bytes at a whole character: 4 Chinese characters, not 4.5.
        ReadCase{"long_chinese_name_cut_whole",
                 Wrapped("<CgPoint name=\"一二三四五\" code=\"ABCDEFGHIJ\">1 2 3</CgPoint>"),
                 {Line(Utf8ToGbk("一二三四"), "ABCDEFGH", "1", "2", "3")}},
        ReadCase{"odd_width_name_cut_before_the_character",
                 Wrapped("<CgPoint name=\"A一二三四\">1 2 3</CgPoint>"),
                 {Line("A" + Utf8ToGbk("一二三"), "", "1", "2", "3")}},
        ReadCase{"long_numbers_fitted",
                 Wrapped("<CgPoint name=\"A\">3512345.67891 512345.6789 1.23456789E-6</CgPoint>"),
                 {Line("A", "", "3512345.679", "512345.6789", "1.234568E-6")}},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF" + Wrapped("<CgPoint name=\"点\">1 2 3</CgPoint>"),
                 {Line(Utf8ToGbk("点"), "", "1", "2", "3")}},
        ReadCase{"metric_metres", Wrapped("<CgPoint name=\"A\">1 2 3</CgPoint>",
                                          "<Units><Metric linearUnit=\"meter\"/></Units>"),
                 {Line("A", "", "1", "2", "3")}},
        ReadCase{"comment_after_the_root",
                 Wrapped("<CgPoint name=\"A\">1 2 3</CgPoint>") +
                     "<!-- after the root -->",
                 {Line("A", "", "1", "2", "3")}},
        ReadCase{"no_points", Wrapped(""), {}}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.label); });

TEST(LandXml, OtherXmlIsNoLandXml) {
  EXPECT_FALSE(ReadLandXmlPoints("<?xml version=\"1.0\"?><kml><Placemark/></kml>"));
}

// Files the reader refuses, with the line it names and a word of the reason.
struct RefusalCase {
  const char* label;
  std::string file;
  std::size_t line;
  const char* reason;
};

class LandXmlRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(LandXmlRefusalTest, Refuses) {
  const RefusalCase& c = GetParam();
  try {
    (void)ReadLandXmlPoints(c.file);
    FAIL() << "read";
  } catch (const LandXmlError& e) {
    EXPECT_EQ(e.Line(), c.line);
    EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LandXmlRefusalTest,
    testing::Values(
        RefusalCase{"not_well_formed", Wrapped("<CgPoint name=\"A\">1 2 3</CgPnt>"), 4, "XML"},
        RefusalCase{"truncated", Wrapped("<CgPoint name=\"A\">1 2 3</CgPoint>").substr(0, 180), 4, "XML"},
        RefusalCase{"not_xml", "P1,1,2,3\r\n", 1, "XML"},
        // Entity expansion ("a billion laughs") and external entities come
        // only through a document type declaration: refused before any use.
        RefusalCase{"entity_expansion",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY a \"aaaaaaaa\">"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<LandXML><CgPoints>"
                    "<CgPoint name=\"&b;\">1 2 3</CgPoint></CgPoints></LandXML>",
                    2, "DOCTYPE"},
        RefusalCase{"external_entity",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                    "<LandXML><CgPoints><CgPoint name=\"&x;\">1 2 3</CgPoint></CgPoints></LandXML>",
                    2, "DOCTYPE"},
        // Without a declaration an entity is not expanded: the text stays,
        // and is no number.
        RefusalCase{"undeclared_entity", Wrapped("<CgPoint name=\"A\">&x; 2 3</CgPoint>"), 4, "&x;"},
        RefusalCase{"one_value", Wrapped("<CgPoint name=\"A\">1</CgPoint>"), 4, "1 个数"},
        RefusalCase{"four_values", Wrapped("<CgPoint name=\"A\">1 2 3 4</CgPoint>"), 4, "4 个数"},
        RefusalCase{"empty_point", Wrapped("\n\n<CgPoint name=\"A\"/>"), 6, "0 个数"},
        RefusalCase{"not_a_number", Wrapped("<CgPoint name=\"A\">1,5 2 3</CgPoint>"), 4, "1,5"},
        RefusalCase{"nan", Wrapped("<CgPoint name=\"A\">NaN 2 3</CgPoint>"), 4, "NaN"},
        RefusalCase{"infinite", Wrapped("<CgPoint name=\"A\">1 2 1E999</CgPoint>"), 4, "1E999"},
        RefusalCase{"missing_reference", Wrapped("<CgPoint name=\"B\" pntRef=\"A\"/>"), 4, "A"},
        RefusalCase{"imperial_units",
                    Wrapped("", "<Units>\n<Imperial linearUnit=\"USSurveyFoot\"/></Units>"), 4,
                    "USSurveyFoot"},
        RefusalCase{"millimetres", Wrapped("", "<Units><Metric linearUnit=\"millimeter\"/></Units>"), 3,
                    "millimeter"},
        RefusalCase{"gbk_declared",
                    "<?xml version=\"1.0\" encoding=\"GBK\"?><LandXML><CgPoints/></LandXML>", 1, "GBK"}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.label); });

TEST(LandXml, PointsPastTheLimitAreCountedNotKept) {
  std::string points;
  for (int i = 0; i < kMaxPoints + 2; ++i) points += "<CgPoint name=\"" + std::to_string(i) + "\">1 2 3</CgPoint>\n";
  const auto read = ReadLandXmlPoints(Wrapped(points));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lines.size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_EQ(read->total, static_cast<std::size_t>(kMaxPoints) + 2);
}

}  // namespace
}  // namespace ostrel
