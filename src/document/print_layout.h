#pragma once
// The printed listing, laid out as positioned texts. The window's printer
// code only draws what this returns; all arithmetic of rows, pages, x and
// headings is here. Positions and sizes are in the printer's device units.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"

namespace ostrel {

class Progress;

// Measures a (GBK) text in the printer's font.
struct TextMeasurer {
  std::function<int(std::string_view)> width;
  std::function<int(std::string_view)> height;
};

struct PrintedText {
  int page = 0;  // 0-based
  int x = 0;
  int y = 0;
  std::string text;  // GBK bytes, as they are to be drawn

  bool operator==(const PrintedText&) const = default;
};

struct PageSize {
  int width = 0;
  int height = 0;
};

inline constexpr int kPrintTop = 50;
inline constexpr int kPrintMeasurementX = 100;

// pitch = height of "Hi" + 5.
int PrintPitch(const TextMeasurer& measurer);
// (page height - 2 * 50) / pitch, whole part.
int PrintRowsPerPage(PageSize page, const TextMeasurer& measurer);

// What row 0 of every page shows: the job's name at the left, the date in
// the middle and "第 n 页 / 共 N 页" at the right edge (GBK texts).
struct PageLine {
  std::string jobName;
  std::string date;
};

// The numbered point listing under the framed heading, row 0 of each page
// being its page line. The columns (number, name, code, N, E, Z) are as
// wide as their widest text in the font and stand a blank apart; the number
// is right-aligned, and N, E and Z are aligned on their decimal points. The
// table is centred on the page. Empty for no lines.
std::vector<PrintedText> LayoutPointListing(const std::vector<std::string>& lines, PageSize page,
                                            const TextMeasurer& measurer,
                                            const PageLine& pageLine = {},
                                            Progress* progress = nullptr);

// The page line in row 0, then the lines as they are, at x = 100.
std::vector<PrintedText> LayoutMeasurementListing(const std::vector<std::string>& lines,
                                                  PageSize page, const TextMeasurer& measurer,
                                                  const PageLine& pageLine = {});

// The layout the Print command uses for the job's view, its page line
// naming the job by its file's name (or caption) and `date`. A point
// listing tells `progress` (may be null) the lines measured.
std::vector<PrintedText> LayoutJobListing(const Job& job, PageSize page,
                                          const TextMeasurer& measurer,
                                          const std::string& date = {},
                                          Progress* progress = nullptr);

// The number of pages of a layout.
int PageCount(const std::vector<PrintedText>& texts);

// The print job's title (UTF-8): "打印全站仪坐标文件" or "打印文件", then the
// caption.
std::string PrintJobTitle(const Job& job);

}  // namespace ostrel
