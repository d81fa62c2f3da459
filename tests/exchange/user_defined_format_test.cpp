#include "exchange/user_defined_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/line_file.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

// "自定义1" in GBK.
const std::string kInitialName = "\xD7\xD4\xB6\xA8\xD2\xE5" "1";

UserDefinedFormat Format(std::string name, std::string ext, std::array<int, 5> order, int seq) {
  UserDefinedFormat f;
  f.FormatName = std::move(name);
  f.FileExt = std::move(ext);
  f.FieldOrder = order;
  f.AddSequence = seq;
  return f;
}

// ---- Reading the section ----

struct SectionCase {
  const char* label;
  std::string text;
  bool valid;
  UserDefinedFormat expected;  // compared only when valid
};

class SectionTest : public testing::TestWithParam<SectionCase> {};

TEST_P(SectionTest, Validity) {
  const SectionCase& c = GetParam();
  UserDefinedFormat format;
  ASSERT_EQ(ParseUserDefinedSection(SplitLines(c.text), format), c.valid);
  if (c.valid) {
    EXPECT_EQ(format, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionTest,
    testing::Values(
        SectionCase{"Plain", "\r\n[UserDefFormat1]\r\nDefName=MyFmt\r\nDefFileExt=txt\r\n"
                             "DefOrderWord=312401\r\n",
                    true, Format("MyFmt", "txt", {3, 1, 2, 4, 0}, 1)},
        SectionCase{"AfterPortSection",
                    "[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\n\r\n[UserDefFormat1]\r\n"
                    "DefName=A\r\nDefFileExt=dat\r\nDefOrderWord=012340",
                    true, Format("A", "dat", {0, 1, 2, 3, 4}, 0)},
        SectionCase{"BlanksAroundLinesAreTrimmed",
                    "  [UserDefFormat1]\t\n  DefName=N 1  \n DefFileExt=csv \n DefOrderWord=000001 ",
                    true, Format("N 1", "csv", {0, 0, 0, 0, 0}, 1)},
        // Blanks after "=" stay part of the value.
        SectionCase{"ValueKeepsLeadingBlanks", "[UserDefFormat1]\nDefName=  X\nDefFileExt=\nDefOrderWord=012340",
                    true, Format("  X", "", {0, 1, 2, 3, 4}, 0)},
        SectionCase{"EmptyExtensionIsValid", "[UserDefFormat1]\nDefName=A\nDefFileExt=\nDefOrderWord=012340",
                    true, Format("A", "", {0, 1, 2, 3, 4}, 0)},
        SectionCase{"BlankExtensionIsEmpty", "[UserDefFormat1]\nDefName=A\nDefFileExt=   \nDefOrderWord=012340",
                    true, Format("A", "", {0, 1, 2, 3, 4}, 0)},
        // The value is cut before anything is trimmed.
        SectionCase{"ExtensionCutBeforeTrim", "[UserDefFormat1]\nDefName=A\nDefFileExt=   x\nDefOrderWord=012340",
                    true, Format("A", "   ", {0, 1, 2, 3, 4}, 0)},
        SectionCase{"LongExtensionCutToThree",
                    "[UserDefFormat1]\nDefName=A\nDefFileExt=abcdef\nDefOrderWord=012340", true,
                    Format("A", "abc", {0, 1, 2, 3, 4}, 0)},
        // Only the first header counts.
        SectionCase{"FirstHeaderOnly",
                    "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=012340\n"
                    "[UserDefFormat1]\nDefName=B\nDefFileExt=b\nDefOrderWord=432101",
                    true, Format("A", "a", {0, 1, 2, 3, 4}, 0)},
        SectionCase{"NoSettings", "", false, {}},
        SectionCase{"HeaderCaseCounts", "[userdefformat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=012340",
                    false, {}},
        SectionCase{"FewerThanThreeLinesAfterHeader", "[UserDefFormat1]\nDefName=A\nDefFileExt=a",
                    false, {}},
        SectionCase{"EmptyName", "[UserDefFormat1]\nDefName=\nDefFileExt=a\nDefOrderWord=012340", false,
                    {}},
        SectionCase{"BlankName", "[UserDefFormat1]\nDefName=   \nDefFileExt=a\nDefOrderWord=012340",
                    false, {}},
        SectionCase{"FieldDigitFive", "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=012350",
                    false, {}},
        SectionCase{"SequenceDigitTwo", "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=012342",
                    false, {}},
        SectionCase{"LetterInOrder", "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=01x340",
                    false, {}},
        // A list with no selected item is stored as -1: seven characters.
        SectionCase{"MinusOneInOrder", "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=-112340",
                    false, {}},
        SectionCase{"ShortOrder", "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=01234", false,
                    {}},
        SectionCase{"InnerBlankInOrder", "[UserDefFormat1]\nDefName=A\nDefFileExt=a\nDefOrderWord=01 340",
                    false, {}},
        // The keys must be the three lines right after the header.
        SectionCase{"KeysNotRightAfterHeader",
                    "[UserDefFormat1]\n\nDefName=A\nDefFileExt=a\nDefOrderWord=012340", false, {}},
        SectionCase{"KeysInWrongOrder",
                    "[UserDefFormat1]\nDefFileExt=a\nDefName=A\nDefOrderWord=012340", false, {}},
        SectionCase{"KeysBeforeHeader", "DefName=A\nDefFileExt=a\nDefOrderWord=012340\n[UserDefFormat1]",
                    false, {}}),
    [](const testing::TestParamInfo<SectionCase>& p) { return std::string(p.param.label); });

// ---- Writing the section ----

TEST(ReplaceUserDefinedSection, IntoNoLinesGivesTheFiveLines) {
  const auto lines = ReplaceUserDefinedSection({}, Format(kInitialName, "dat", {0, 1, 2, 3, 4}, 0));
  EXPECT_EQ(lines, (std::vector<std::string>{"", "[UserDefFormat1]", "DefName=" + kInitialName,
                                             "DefFileExt=dat", "DefOrderWord=012340"}));
}

TEST(ReplaceUserDefinedSection, UnvalidatedValuesAreWrittenAsTheyAre) {
  const auto lines = ReplaceUserDefinedSection({}, Format("", "", {-1, 1, 2, 3, 4}, 1));
  EXPECT_EQ(lines, (std::vector<std::string>{"", "[UserDefFormat1]", "DefName=", "DefFileExt=",
                                             "DefOrderWord=-112341"}));
  UserDefinedFormat back;
  EXPECT_FALSE(ParseUserDefinedSection(lines, back));
}

TEST(ReplaceUserDefinedSection, KeepsOtherLinesDropsEmptyOnesAndTheOldSection) {
  const std::vector<std::string> before{
      "[ComPort1]", "  Port=COM3  ", "", "BaudRate=9600", "   ", "[UserDefFormat1]",
      "DefName=Old", "DefFileExt=old", "DefOrderWord=432101", "Other=1", "x DefName=y"};
  const auto after = ReplaceUserDefinedSection(before, Format("New", "n", {0, 1, 2, 3, 4}, 0));
  EXPECT_EQ(after, (std::vector<std::string>{"[ComPort1]", "  Port=COM3  ", "BaudRate=9600",
                                             "Other=1", "", "[UserDefFormat1]", "DefName=New",
                                             "DefFileExt=n", "DefOrderWord=012340"}));
}

// ---- The file on disk ----

class SettingsFileTest : public testing::Test {
 protected:
  SettingsFileTest() {
    std::filesystem::create_directory(work.File("cwd"));
    std::filesystem::create_directory(work.File("prog"));
    dirs = SettingsDirs{work.File("cwd"), work.File("prog")};
  }
  std::string CwdFile() const { return work.File("cwd/Commpara"); }
  std::string ProgFile() const { return work.File("prog/Commpara"); }

  test::TempDir work;
  SettingsDirs dirs;
};

TEST_F(SettingsFileTest, NoFileReadsFalseAndDialogShowsInitialValues) {
  UserDefinedFormat format;
  EXPECT_FALSE(ReadUserDefinedFormat(format, dirs));
  const UserFormatDialogValues values = OpenUserFormatDialog(dirs);
  EXPECT_EQ(values, (UserFormatDialogValues{kInitialName, "dat", {0, 1, 2, 3, 4}, false}));
}

TEST_F(SettingsFileTest, OkWithInitialValuesCreatesTheFiveLineFile) {
  WriteUserDefinedFormat(UserFormatFromDialog(OpenUserFormatDialog(dirs)), dirs);
  EXPECT_EQ(ReadFileBytes(CwdFile()),
            "\r\n[UserDefFormat1]\r\nDefName=" + kInitialName + "\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n");
  EXPECT_FALSE(std::filesystem::exists(ProgFile()));
}

TEST_F(SettingsFileTest, WorkingDirectoryIsLookedAtFirst) {
  work.Write("prog/Commpara", "[UserDefFormat1]\r\nDefName=Prog\r\nDefFileExt=p\r\nDefOrderWord=012340\r\n");
  UserDefinedFormat format;
  ASSERT_TRUE(ReadUserDefinedFormat(format, dirs));
  EXPECT_EQ(format.FormatName, "Prog");

  work.Write("cwd/Commpara", "[UserDefFormat1]\r\nDefName=Cwd\r\nDefFileExt=c\r\nDefOrderWord=012340\r\n");
  ASSERT_TRUE(ReadUserDefinedFormat(format, dirs));
  EXPECT_EQ(format.FormatName, "Cwd");
}

TEST_F(SettingsFileTest, AnInvalidFileInTheWorkingDirectoryHidesTheProgramsOne) {
  work.Write("prog/Commpara", "[UserDefFormat1]\r\nDefName=Prog\r\nDefFileExt=p\r\nDefOrderWord=012340\r\n");
  work.Write("cwd/Commpara", "[ComPort1]\r\nPort=COM1\r\n");
  UserDefinedFormat format;
  EXPECT_FALSE(ReadUserDefinedFormat(format, dirs));
}

TEST_F(SettingsFileTest, WriteGoesToTheWorkingDirectoryKeepingTheProgramsPortSection) {
  const std::string programFile = "[ComPort1]\r\nPort=COM2\r\n\r\nBaudRate=4800\r\n";
  work.Write("prog/Commpara", programFile);
  WriteUserDefinedFormat(Format("A", "a", {4, 3, 2, 1, 0}, 1), dirs);
  EXPECT_EQ(ReadFileBytes(ProgFile()), programFile);
  EXPECT_EQ(ReadFileBytes(CwdFile()),
            "[ComPort1]\r\nPort=COM2\r\nBaudRate=4800\r\n\r\n[UserDefFormat1]\r\nDefName=A\r\n"
            "DefFileExt=a\r\nDefOrderWord=432101\r\n");
}

TEST_F(SettingsFileTest, SavingTwiceLeavesOneSectionAtTheEnd) {
  work.Write("cwd/Commpara", "[ComPort1]\r\nPort=COM1\r\n\r\nBaudRate=9600\r\nStopBits=1\r\n");
  WriteUserDefinedFormat(Format("One", "1", {0, 1, 2, 3, 4}, 0), dirs);
  WriteUserDefinedFormat(Format("Two", "2", {1, 2, 3, 4, 0}, 1), dirs);
  EXPECT_EQ(ReadFileBytes(CwdFile()),
            "[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\n\r\n[UserDefFormat1]\r\n"
            "DefName=Two\r\nDefFileExt=2\r\nDefOrderWord=123401\r\n");
  const UserFormatDialogValues values = OpenUserFormatDialog(dirs);
  EXPECT_EQ(values, (UserFormatDialogValues{"Two", "2", {1, 2, 3, 4, 0}, true}));
}

TEST_F(SettingsFileTest, AnEmptyNameSavedMakesTheDialogShowItsInitialValues) {
  UserFormatDialogValues values = OpenUserFormatDialog(dirs);
  values.name.clear();
  values.selected = {4, 3, 2, 1, 0};
  WriteUserDefinedFormat(UserFormatFromDialog(values), dirs);
  EXPECT_EQ(OpenUserFormatDialog(dirs),
            (UserFormatDialogValues{kInitialName, "dat", {0, 1, 2, 3, 4}, false}));
}

// What OK refuses: exactly the values whose stored section would not read
// back, each named for the user.
TEST(UserFormatDialogCheck, RefusesWhatWouldNotReadBack) {
  struct Case {
    const char* label;
    UserFormatDialogValues values;
    int position;         // -1: the name (or nothing wrong)
    const char* message;  // "" when OK may store the values
  };
  const Case cases[] = {
      {"valid", {"F", "dat", {0, 1, 2, 3, 4}, false}, -1, ""},
      {"empty extension is fine", {"F", "", {4, 4, 4, 4, 4}, true}, -1, ""},
      {"empty name", {"", "dat", {0, 1, 2, 3, 4}, false}, -1, "请输入数据格式名。"},
      {"blank name", {"  ", "dat", {0, 1, 2, 3, 4}, false}, -1, "请输入数据格式名。"},
      {"typed over the third list", {"F", "dat", {0, 1, -1, 3, 4}, false}, 2,
       "字段3的内容不是可选的数据项，请从列表中选择：点号、N、E、Z、特征码。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const UserFormatProblem problem = CheckUserFormatDialog(c.values);
    EXPECT_EQ(problem.message, c.message);
    EXPECT_EQ(problem.position, c.position);
    UserDefinedFormat readBack;
    const bool readsBack =
        ParseUserDefinedSection(ReplaceUserDefinedSection({}, UserFormatFromDialog(c.values)), readBack);
    EXPECT_EQ(readsBack, problem.message.empty());
  }
}

}  // namespace
}  // namespace ostrel
