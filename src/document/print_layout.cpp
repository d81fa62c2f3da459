#include "document/print_layout.h"

#include <algorithm>

namespace ostrel {

namespace {

// The heading of the point listing, GBK bytes. "\xC8\xAB..." is the title
// 全站仪坐标记录文件 (18 bytes).
#define OSTREL_LISTING_TITLE \
  "\xC8\xAB\xD5\xBE\xD2\xC7\xD7\xF8\xB1\xEA\xBC\xC7\xC2\xBC\xCE\xC4\xBC\xFE"
const std::string kStars(58, '*');
const std::string kFirstPageTitle = "                  " OSTREL_LISTING_TITLE
                                    "                      ";
const std::string kLaterPageTitle = "*                 " OSTREL_LISTING_TITLE
                                    "                     *";
#undef OSTREL_LISTING_TITLE
const std::string kColumnHeading = "NO.  PT      CODE      N           E           Z";

// The heading fills rows 0-4, so a point page needs at least one more row.
// A page too short for that still gets one record line per page rather
// than running off the bottom of the paper.
constexpr int kHeadingRows = 5;

std::string NumberedLine(std::size_t number, const std::string& line) {
  std::string text = std::to_string(number);
  if (text.size() < 5) text.append(5 - text.size(), ' ');
  return text + line;
}

}  // namespace

int PrintPitch(const TextMeasurer& measurer) { return measurer.height("Hi") + 5; }

int PrintRowsPerPage(PageSize page, const TextMeasurer& measurer) {
  const int pitch = PrintPitch(measurer);
  if (pitch <= 0) return 1;
  return (page.height - 2 * kPrintTop) / pitch;
}

std::vector<PrintedText> LayoutPointListing(const std::vector<std::string>& lines, PageSize page,
                                            const TextMeasurer& measurer) {
  std::vector<PrintedText> out;
  if (lines.empty()) return out;
  const int pitch = PrintPitch(measurer);
  const int rowsPerPage = std::max(PrintRowsPerPage(page, measurer), kHeadingRows + 1);
  const int x = (page.width - measurer.width(lines.front())) / 2 - 5;
  out.reserve(lines.size() + 5 * (lines.size() / static_cast<std::size_t>(rowsPerPage) + 1));

  int pageNo = 0;
  auto heading = [&](bool first) {
    const std::string* texts[kHeadingRows] = {&kStars, first ? &kFirstPageTitle : &kLaterPageTitle,
                                              &kStars, &kColumnHeading, nullptr};
    for (int k = 0; k < kHeadingRows; ++k) {
      out.push_back({pageNo, x, kPrintTop + k * pitch, texts[k] ? *texts[k] : std::string()});
    }
  };
  heading(true);
  int row = kHeadingRows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.push_back({pageNo, x, kPrintTop + row * pitch, NumberedLine(i + 1, lines[i])});
    ++row;
    if (row == rowsPerPage && i + 1 < lines.size()) {
      ++pageNo;
      heading(false);
      row = kHeadingRows;
    }
  }
  return out;
}

std::vector<PrintedText> LayoutMeasurementListing(const std::vector<std::string>& lines,
                                                  PageSize page, const TextMeasurer& measurer) {
  std::vector<PrintedText> out;
  if (lines.empty()) return out;
  const int pitch = PrintPitch(measurer);
  const int rowsPerPage = std::max(PrintRowsPerPage(page, measurer), 1);
  out.reserve(lines.size());
  int pageNo = 0;
  int row = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.push_back({pageNo, kPrintMeasurementX, kPrintTop + row * pitch, lines[i]});
    ++row;
    if (row == rowsPerPage && i + 1 < lines.size()) {
      ++pageNo;
      row = 0;
    }
  }
  return out;
}

std::vector<PrintedText> LayoutJobListing(const Job& job, PageSize page,
                                          const TextMeasurer& measurer) {
  return job.PointMode ? LayoutPointListing(job.JobLines, page, measurer)
                       : LayoutMeasurementListing(job.JobLines, page, measurer);
}

std::string PrintJobTitle(const Job& job) {
  return (job.PointMode ? std::string("打印全站仪坐标文件") : std::string("打印文件")) + job.Caption;
}

}  // namespace ostrel
