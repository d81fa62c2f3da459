#include "document/print_layout.h"

#include <algorithm>

#include "base/gbk.h"
#include "base/progress.h"
#include "base/point_record_line.h"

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

// The page line fills row 0 and the heading rows 1-5, so a point page needs
// at least one more row. A page too short for that still gets one record
// line per page rather than running off the bottom of the paper.
constexpr int kHeadingRows = 6;

// "第 n 页 / 共 N 页" in GBK.
std::string PageNumberText(int page, int pages) {
  return "\xB5\xDA " + std::to_string(page) + " \xD2\xB3 / \xB9\xB2 " + std::to_string(pages) +
         " \xD2\xB3";
}

void AddPageLines(std::vector<PrintedText>& out, int pages, int left, int right, int y,
                  const PageLine& line, const TextMeasurer& measurer) {
  const int dateWidth = measurer.width(line.date);
  for (int p = 0; p < pages; ++p) {
    if (!line.jobName.empty()) out.push_back({p, left, y, line.jobName});
    if (!line.date.empty()) out.push_back({p, (left + right - dateWidth) / 2, y, line.date});
    const std::string number = PageNumberText(p + 1, pages);
    out.push_back({p, right - measurer.width(number), y, number});
  }
}

// A number column: texts aligned on their decimal point (a text without one
// ends where the point would be).
struct NumberColumn {
  int whole = 0;     // widest part before the point
  int fraction = 0;  // widest part from the point on

  static std::size_t Point(std::string_view text) {
    const std::size_t at = text.find('.');
    return at == std::string_view::npos ? text.size() : at;
  }
  void Fit(std::string_view text, const TextMeasurer& m) {
    const std::size_t at = Point(text);
    whole = std::max(whole, m.width(text.substr(0, at)));
    if (at < text.size()) fraction = std::max(fraction, m.width(text.substr(at)));
  }
  int Width() const { return whole + fraction; }
  int X(int left, std::string_view text, const TextMeasurer& m) const {
    return left + whole - m.width(text.substr(0, Point(text)));
  }
};

int PagesFor(std::size_t lines, int rowsPerPage) {
  if (lines == 0) return 0;
  return static_cast<int>((lines + static_cast<std::size_t>(rowsPerPage) - 1) /
                          static_cast<std::size_t>(rowsPerPage));
}

}  // namespace

int PrintPitch(const TextMeasurer& measurer) { return measurer.height("Hi") + 5; }

int PrintRowsPerPage(PageSize page, const TextMeasurer& measurer) {
  const int pitch = PrintPitch(measurer);
  if (pitch <= 0) return 1;
  return (page.height - 2 * kPrintTop) / pitch;
}

std::vector<PrintedText> LayoutPointListing(const std::vector<std::string>& lines, PageSize page,
                                            const TextMeasurer& measurer,
                                            const PageLine& pageLine, Progress* progress) {
  std::vector<PrintedText> out;
  if (lines.empty()) return out;
  const int pitch = PrintPitch(measurer);
  const int rowsPerPage = std::max(PrintRowsPerPage(page, measurer), kHeadingRows + 1);
  const int perPage = rowsPerPage - kHeadingRows;
  const int pages = PagesFor(lines.size(), perPage);

  // Column widths from the texts as the font draws them.
  const int gap = std::max(measurer.width("  "), 1);
  int numberWidth = measurer.width(std::to_string(lines.size()));
  int nameWidth = measurer.width("PT");
  int codeWidth = measurer.width("CODE");
  NumberColumn coords[3];
  for (NumberColumn& c : coords) c.whole = measurer.width("N");
  numberWidth = std::max(numberWidth, measurer.width("NO."));
  std::size_t measured = 0;
  for (const std::string& line : lines) {
    StepProgress(progress, ++measured);
    const RecordLineFields f = ReadRecordLineFields(line);
    nameWidth = std::max(nameWidth, measurer.width(f.name));
    codeWidth = std::max(codeWidth, measurer.width(f.code));
    coords[0].Fit(f.n, measurer);
    coords[1].Fit(f.e, measurer);
    coords[2].Fit(f.z, measurer);
  }
  const int tableWidth = std::max(numberWidth + nameWidth + codeWidth + coords[0].Width() +
                                      coords[1].Width() + coords[2].Width() + 5 * gap,
                                  measurer.width(kStars));
  const int left = std::max((page.width - tableWidth) / 2, 0);
  const int nameX = left + numberWidth + gap;
  const int codeX = nameX + nameWidth + gap;
  int coordX[3];
  coordX[0] = codeX + codeWidth + gap;
  coordX[1] = coordX[0] + coords[0].Width() + gap;
  coordX[2] = coordX[1] + coords[1].Width() + gap;

  out.reserve(lines.size() * 6 + static_cast<std::size_t>(pages) * 16);
  AddPageLines(out, pages, left, left + tableWidth, kPrintTop, pageLine, measurer);
  auto y = [&](int row) { return kPrintTop + row * pitch; };
  for (int p = 0; p < pages; ++p) {
    out.push_back({p, left, y(1), kStars});
    const std::string& title = p == 0 ? kFirstPageTitle : kLaterPageTitle;
    out.push_back({p, left + (measurer.width(kStars) - measurer.width(title)) / 2, y(2), title});
    out.push_back({p, left, y(3), kStars});
    const char* labels[3] = {"N", "E", "Z"};
    out.push_back({p, left, y(4), "NO."});
    out.push_back({p, nameX, y(4), "PT"});
    out.push_back({p, codeX, y(4), "CODE"});
    for (int c = 0; c < 3; ++c) out.push_back({p, coords[c].X(coordX[c], labels[c], measurer), y(4), labels[c]});
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int p = static_cast<int>(i / static_cast<std::size_t>(perPage));
    const int row = kHeadingRows + static_cast<int>(i % static_cast<std::size_t>(perPage));
    const RecordLineFields f = ReadRecordLineFields(lines[i]);
    const std::string number = std::to_string(i + 1);
    out.push_back({p, left + numberWidth - measurer.width(number), y(row), number});
    if (!f.name.empty()) out.push_back({p, nameX, y(row), std::string(f.name)});
    if (!f.code.empty()) out.push_back({p, codeX, y(row), std::string(f.code)});
    const std::string_view values[3] = {f.n, f.e, f.z};
    for (int c = 0; c < 3; ++c) {
      if (values[c].empty()) continue;
      out.push_back({p, coords[c].X(coordX[c], values[c], measurer), y(row), std::string(values[c])});
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const PrintedText& a, const PrintedText& b) { return a.page < b.page; });
  return out;
}

std::vector<PrintedText> LayoutMeasurementListing(const std::vector<std::string>& lines,
                                                  PageSize page, const TextMeasurer& measurer,
                                                  const PageLine& pageLine) {
  std::vector<PrintedText> out;
  if (lines.empty()) return out;
  const int pitch = PrintPitch(measurer);
  const int rowsPerPage = std::max(PrintRowsPerPage(page, measurer), 2);
  const int perPage = rowsPerPage - 1;
  const int pages = PagesFor(lines.size(), perPage);
  out.reserve(lines.size() + static_cast<std::size_t>(pages) * 3);
  AddPageLines(out, pages, kPrintMeasurementX, std::max(page.width - kPrintMeasurementX, kPrintMeasurementX),
               kPrintTop, pageLine, measurer);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int p = static_cast<int>(i / static_cast<std::size_t>(perPage));
    const int row = 1 + static_cast<int>(i % static_cast<std::size_t>(perPage));
    out.push_back({p, kPrintMeasurementX, kPrintTop + row * pitch, lines[i]});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const PrintedText& a, const PrintedText& b) { return a.page < b.page; });
  return out;
}

std::vector<PrintedText> LayoutJobListing(const Job& job, PageSize page,
                                          const TextMeasurer& measurer, const std::string& date,
                                          Progress* progress) {
  // The job's name: its caption up to the "--" that precedes the kind.
  std::string name = job.Caption;
  if (const std::size_t at = name.find("--"); at != std::string::npos) name.resize(at);
  const PageLine line{Utf8ToGbk(name), Utf8ToGbk(date)};
  return job.PointMode ? LayoutPointListing(job.JobLines, page, measurer, line, progress)
                       : LayoutMeasurementListing(job.JobLines, page, measurer, line);
}

int PageCount(const std::vector<PrintedText>& texts) {
  return texts.empty() ? 0 : texts.back().page + 1;
}

std::string PrintJobTitle(const Job& job) {
  return (job.PointMode ? std::string("打印全站仪坐标文件") : std::string("打印文件")) + job.Caption;
}

}  // namespace ostrel
