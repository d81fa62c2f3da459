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

int Pages(const std::vector<PrintedText>& texts) { return PageCount(texts); }

const PrintedText* Find(const std::vector<PrintedText>& texts, int page, const std::string& text) {
  for (const auto& t : texts)
    if (t.page == page && t.text == text) return &t;
  return nullptr;
}

// "第 n 页 / 共 N 页" in GBK.
std::string PageNumber(int n, int of) {
  return "\xB5\xDA " + std::to_string(n) + " \xD2\xB3 / \xB9\xB2 " + std::to_string(of) + " \xD2\xB3";
}


const std::string kTitleGbk =
    "\xC8\xAB\xD5\xBE\xD2\xC7\xD7\xF8\xB1\xEA\xBC\xC7\xC2\xBC\xCE\xC4\xBC\xFE";

TEST(PointListing, EveryPageHasItsPageLineAndHeadings) {
  // Row 0 the page line, rows 1-5 the heading: 4 records a page.
  const auto texts = LayoutPointListing(Lines(9), PageWithRows(10), kMeasurer, {"JOB1", "2026-12-16"});
  ASSERT_EQ(Pages(texts), 3);
  for (int p = 0; p < 3; ++p) {
    const PrintedText* name = Find(texts, p, "JOB1");
    const PrintedText* date = Find(texts, p, "2026-12-16");
    const PrintedText* number = Find(texts, p, PageNumber(p + 1, 3));
    ASSERT_TRUE(name && date && number) << p;
    EXPECT_EQ(name->y, 50);
    EXPECT_EQ(number->y, 50);
    EXPECT_LT(name->x, date->x);
    EXPECT_LT(date->x + 100, number->x);
    const PrintedText* stars = Find(texts, p, std::string(58, '*'));
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->y, 75);
    // The page number ends where the frame of stars ends.
    EXPECT_EQ(number->x + 10 * static_cast<int>(number->text.size()), stars->x + 580);
    for (const char* label : {"NO.", "PT", "CODE", "N", "E", "Z"})
      EXPECT_TRUE(Find(texts, p, label)) << label;
  }
  EXPECT_TRUE(Find(texts, 0, "                  " + kTitleGbk + "                      "));
  EXPECT_TRUE(Find(texts, 1, "*                 " + kTitleGbk + "                     *"));
  EXPECT_EQ(Find(texts, 0, "1")->y, 50 + 6 * 25);
  EXPECT_EQ(Find(texts, 1, "5")->y, 50 + 6 * 25);
  EXPECT_TRUE(Find(texts, 2, "P9"));
}

// Columns as wide as their widest text: a five-digit row number ends a
// blank before the name, and numbers line up on their decimal points.
TEST(PointListing, ColumnsFromTheMeasuresNumbersOnTheirPoints) {
  std::vector<std::string> lines = Lines(10000);
  lines[9999] = BuildPointRecordLine("LAST", "C", "12345.6", "-7.125", "3");
  const auto texts = LayoutPointListing(lines, PageWithRows(60), kMeasurer);
  const int last = Pages(texts) - 1;
  const PrintedText* row = Find(texts, last, "10000");
  const PrintedText* name = Find(texts, last, "LAST");
  ASSERT_TRUE(row && name);
  EXPECT_EQ(row->y, name->y);
  EXPECT_GE(name->x - (row->x + 50), 10);
  const PrintedText* one = Find(texts, 0, "1");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->x + 10, row->x + 50);  // right-aligned
  // "12345.6" and "1" in N: the point of the first where the second ends.
  const PrintedText* n = Find(texts, last, "12345.6");
  const PrintedText* nOne = Find(texts, 0, "1");
  ASSERT_TRUE(n);
  std::vector<const PrintedText*> rowOne;
  for (const auto& t : texts)
    if (t.page == 0 && t.y == one->y) rowOne.push_back(&t);
  ASSERT_EQ(rowOne.size(), 5u);  // number, name, N, E, Z (no code)
  EXPECT_EQ(rowOne[2]->x + 10, n->x + 50);
  const PrintedText* e = Find(texts, last, "-7.125");
  EXPECT_EQ(rowOne[3]->x + 10, e->x + 20);
  const PrintedText* z = Find(texts, last, "3");
  ASSERT_TRUE(z);
  EXPECT_EQ(rowOne[4]->x + 10, z->x + 10);  // "0.000": point where "3" ends
  (void)nOne;
}

TEST(PointListing, PageTooShortForHeadingStillMovesOnEachLine) {
  const auto texts = LayoutPointListing(Lines(3), PageWithRows(2), kMeasurer);
  EXPECT_EQ(Pages(texts), 3);
}

TEST(PointListing, NoLinesPrintsNothing) {
  EXPECT_TRUE(LayoutPointListing({}, PageWithRows(10), kMeasurer).empty());
  EXPECT_TRUE(LayoutMeasurementListing({}, PageWithRows(10), kMeasurer).empty());
}

TEST(MeasurementListing, PageLineThenPlainLines) {
  const std::vector<std::string> lines = {"a", "b", "c", "d", "e"};
  const auto fits = LayoutMeasurementListing({"a", "b", "c"}, PageWithRows(4), kMeasurer);
  EXPECT_EQ(Pages(fits), 1);
  const auto texts = LayoutMeasurementListing(lines, PageWithRows(4), kMeasurer);
  ASSERT_EQ(Pages(texts), 2);
  EXPECT_EQ(*Find(texts, 0, "a"), (PrintedText{0, 100, 75, "a"}));
  EXPECT_EQ(*Find(texts, 0, "c"), (PrintedText{0, 100, 125, "c"}));
  EXPECT_EQ(*Find(texts, 1, "d"), (PrintedText{1, 100, 75, "d"}));
  EXPECT_TRUE(Find(texts, 1, PageNumber(2, 2)));
}

TEST(PrintJob, TitleAndLayoutFollowTheView) {
  Job job;
  job.JobLines = {BuildPointRecordLine("A", "", "1", "2", "3")};
  EXPECT_EQ(PrintJobTitle(job), "打印全站仪坐标文件Job1--全站仪坐标记录文件");
  const auto points = LayoutJobListing(job, PageWithRows(10), kMeasurer, "2026-12-16");
  EXPECT_TRUE(Find(points, 0, "Job1"));
  EXPECT_TRUE(Find(points, 0, "NO."));
  job.PointMode = false;
  job.Caption = "m.TXT";
  EXPECT_EQ(PrintJobTitle(job), "打印文件m.TXT");
  const auto plain = LayoutJobListing(job, PageWithRows(10), kMeasurer, "2026-12-16");
  EXPECT_TRUE(Find(plain, 0, "m.TXT"));
  EXPECT_FALSE(Find(plain, 0, "NO."));
}

}  // namespace
}  // namespace ostrel
