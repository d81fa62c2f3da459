#include "document/print_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/point_record_line.h"

namespace ostrel {
namespace {

// Every byte 10 units wide, every text 20 high: pitch 25.
const TextMeasurer kMeasurer{[](std::string_view t) { return static_cast<int>(t.size()) * 10; },
                             [](std::string_view) { return 20; }};

// rows per page = (height - 100) / 25.
PageSize PageWithRows(int rows) { return {1000, 100 + rows * 25 + 7}; }

std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back(BuildPointRecordLine("P" + std::to_string(i), "", "1", "2", "0.000"));
  }
  return lines;
}

int Pages(const std::vector<PrintedText>& texts) { return texts.empty() ? 0 : texts.back().page + 1; }

int TextsOnPage(const std::vector<PrintedText>& texts, int page) {
  int n = 0;
  for (const auto& t : texts) n += t.page == page ? 1 : 0;
  return n;
}

const std::string kTitleGbk =
    "\xC8\xAB\xD5\xBE\xD2\xC7\xD7\xF8\xB1\xEA\xBC\xC7\xC2\xBC\xCE\xC4\xBC\xFE";

TEST(PointListing, FirstAndLaterPagesHaveTheirHeadings) {
  const auto texts = LayoutPointListing(Lines(8), PageWithRows(10), kMeasurer);
  ASSERT_EQ(Pages(texts), 2);
  const int x = (1000 - 540) / 2 - 5;
  const std::vector<PrintedText> first = {
      {0, x, 50, std::string(58, '*')},
      {0, x, 75, std::string(18, ' ') + kTitleGbk + std::string(22, ' ')},
      {0, x, 100, std::string(58, '*')},
      {0, x, 125, "NO.  PT      CODE      N           E           Z"},
      {0, x, 150, ""},
      {0, x, 175, "1    " + Lines(1)[0]}};
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(texts[k], first[k]) << k;
  EXPECT_EQ(texts[1].text.size(), 58u);

  // Page 1 holds 5 lines (rows 5-9); page 2 starts with the framed title.
  const auto laterStart = std::find_if(texts.begin(), texts.end(), [](auto& t) { return t.page == 1; });
  ASSERT_NE(laterStart, texts.end());
  EXPECT_EQ(laterStart[0].text, std::string(58, '*'));
  EXPECT_EQ(laterStart[1].text, "*" + std::string(17, ' ') + kTitleGbk + std::string(21, ' ') + "*");
  EXPECT_EQ(laterStart[1].text.size(), 58u);
  EXPECT_EQ(laterStart[3].text, "NO.  PT      CODE      N           E           Z");
  EXPECT_EQ(laterStart[5].text.substr(0, 5), "6    ");
  EXPECT_EQ(laterStart[5].y, 50 + 5 * 25);
}

struct PagingCase {
  const char* label;
  int rowsPerPage;
  int lines;
  int pages;
};

class PointListingPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PointListingPaging, HoldsRowsMinusFiveLinesPerPage) {
  const PagingCase& c = GetParam();
  const auto texts = LayoutPointListing(Lines(c.lines), PageWithRows(c.rowsPerPage), kMeasurer);
  ASSERT_EQ(Pages(texts), c.pages);
  for (int p = 0; p + 1 < c.pages; ++p) EXPECT_EQ(TextsOnPage(texts, p), c.rowsPerPage) << p;
  for (const auto& t : texts) EXPECT_LT(t.y, 50 + c.rowsPerPage * 25);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointListingPaging,
    ::testing::Values(PagingCase{"one_line", 10, 1, 1},
                      PagingCase{"last_line_on_last_row_no_new_page", 10, 5, 1},
                      PagingCase{"one_more_starts_page_two", 10, 6, 2},
                      PagingCase{"exactly_two_pages", 10, 10, 2},
                      PagingCase{"many_pages", 7, 21, 11}),
    [](const auto& p) { return std::string(p.param.label); });

// A page too short for the heading and a line would otherwise put every
// line on page one, below the paper's edge.
TEST(PointListing, PageTooShortForHeadingStillMovesOnEachLine) {
  const auto texts = LayoutPointListing(Lines(3), PageWithRows(3), kMeasurer);
  EXPECT_EQ(Pages(texts), 3);
}

TEST(PointListing, NumbersArePaddedToFiveCharacters) {
  const auto lines = Lines(12345);
  const auto texts = LayoutPointListing(lines, PageWithRows(60), kMeasurer);
  std::vector<std::string> numbered;
  for (const auto& t : texts) {
    if (t.text.size() == 59) numbered.push_back(t.text);
  }
  ASSERT_EQ(numbered.size(), 12345u);
  EXPECT_EQ(numbered[6], "7    " + lines[6]);
  EXPECT_EQ(numbered[9998], "9999 " + lines[9998]);
  EXPECT_EQ(numbered[12344], "12345" + lines[12344]);
}

TEST(PointListing, XComesFromTheFirstLineAndRoundsTowardZero) {
  // Width 131 on a page 100 wide: (100 - 131) / 2 = -15 (toward zero), -5.
  const TextMeasurer measurer{[](std::string_view t) { return t == "first" ? 131 : 7; },
                              [](std::string_view) { return 20; }};
  const auto texts = LayoutPointListing({"first", "second"}, {100, 1000}, measurer);
  for (const auto& t : texts) EXPECT_EQ(t.x, -20);
}

TEST(PointListing, NoLinesPrintsNothing) {
  EXPECT_TRUE(LayoutPointListing({}, PageWithRows(10), kMeasurer).empty());
  EXPECT_TRUE(LayoutMeasurementListing({}, PageWithRows(10), kMeasurer).empty());
}

TEST(MeasurementListing, PlainLinesFromRowZero) {
  const std::vector<std::string> lines = {"a", "b", "c", "d", "e"};
  const auto fits = LayoutMeasurementListing({"a", "b", "c", "d"}, PageWithRows(4), kMeasurer);
  EXPECT_EQ(Pages(fits), 1);
  const auto texts = LayoutMeasurementListing(lines, PageWithRows(4), kMeasurer);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], (PrintedText{0, 100, 50, "a"}));
  EXPECT_EQ(texts[3], (PrintedText{0, 100, 125, "d"}));
  EXPECT_EQ(texts[4], (PrintedText{1, 100, 50, "e"}));
}

TEST(PrintJob, TitleAndLayoutFollowTheView) {
  Job job;
  job.JobLines = {"x"};
  EXPECT_EQ(PrintJobTitle(job), "打印全站仪坐标文件Job1--全站仪坐标记录文件");
  EXPECT_EQ(LayoutJobListing(job, PageWithRows(10), kMeasurer).size(), 6u);
  job.PointMode = false;
  job.Caption = "m.TXT";
  EXPECT_EQ(PrintJobTitle(job), "打印文件m.TXT");
  EXPECT_EQ(LayoutJobListing(job, PageWithRows(10), kMeasurer).size(), 1u);
}

}  // namespace
}  // namespace ostrel
