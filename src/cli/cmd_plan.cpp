// ostrel plan INPUT OUTPUT [--size WxH] [--scale 1:N] [--paper A4|A3]: the
// point job INPUT drawn as the window's plan view draws it after "fit all",
// into an SVG or PNG picture, or on a page to scale with a title block,
// into a PDF.
#include <QDate>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "document/job_commands.h"
#include "plan/plan_file.h"

namespace ostrel::cli {

namespace {

// Larger pictures than this are refused rather than tried: a PNG of this
// size already takes 400 MB while it is drawn.
constexpr int kMaxSide = 10000;

// The largest denominator of a scale taken: 1:1000000000 draws a job of
// the whole earth on a sheet.
constexpr double kMaxDenominator = 1e9;

void PrintPlanUsage(std::ostream& err) {
  err << "usage: ostrel plan INPUT OUTPUT [--size WxH] [--scale 1:N] [--paper A4|A3] [--colour-by-code]\n"
         "                   [--fail-past-limit]\n"
         "  INPUT: a point job (.BDT/.bdt); OUTPUT ending in .svg, .png or .pdf\n"
         "  --size: the picture's width and height in pixels (default 1600x1200; .svg, .png)\n"
         "  --scale: the PDF's scale (default: the largest of 1:1, 1:2, 1:5, 1:10... that fits)\n"
         "  --paper: the PDF's paper (default A4)\n"
         "  --colour-by-code: each mark in its code's colour, with a legend\n"
         "  --fail-past-limit: exit 1 and write nothing when points past the 15999th\n"
         "  would be left out (they are named on standard error either way)\n";
}

bool ParseSide(std::string_view text, int& value) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value >= 1 && value <= kMaxSide;
}

bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

// "1:N" with N a whole number from 1.
bool ParseScale(std::string_view text, double& denominator) {
  if (text.substr(0, 2) != "1:") return false;
  text.remove_prefix(2);
  long long n = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || ptr != text.data() + text.size() || n < 1 || n > kMaxDenominator) return false;
  denominator = static_cast<double>(n);
  return true;
}

bool ParsePaper(std::string text, Paper& paper) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  if (text == "A4") paper = Paper::A4;
  else if (text == "A3") paper = Paper::A3;
  else return false;
  return true;
}

}  // namespace

int RunPlan(const std::vector<std::string>& given, Streams io) {
  std::vector<std::string> args = given;
  const bool failPastLimit = TakeFlag(args, kFailPastLimitOption);
  std::vector<std::string> files;
  int width = kPlanDefaultWidth;
  int height = kPlanDefaultHeight;
  bool sizeGiven = false;
  PlanPdfRequest pdf;
  bool pageGiven = false;
  bool colourByCode = false;
  auto usage = [&io](const std::string& message) {
    io.err << "ostrel: " << message << '\n';
    PrintPlanUsage(io.err);
    return kExitUsage;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--size") {
      if (!hasValue || !ParseSize(args[i + 1], width, height))
        return usage("--size takes WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxSide));
      sizeGiven = true;
      ++i;
    } else if (args[i] == "--scale") {
      if (!hasValue || !ParseScale(args[i + 1], pdf.denominator))
        return usage("--scale takes 1:N, N a whole number from 1 to 1000000000");
      pageGiven = true;
      ++i;
    } else if (args[i] == "--colour-by-code") {
      colourByCode = true;
    } else if (args[i] == "--paper") {
      if (!hasValue || !ParsePaper(args[i + 1], pdf.paper)) return usage("--paper takes A4 or A3");
      pageGiven = true;
      ++i;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2 || files[0].empty() || files[1].empty()) {
    PrintPlanUsage(io.err);
    return kExitUsage;
  }
  const std::string& input = files[0];
  const std::string& output = files[1];
  const PlanFileKind kind = PlanFileKindOf(output);
  if (kind == PlanFileKind::None) return usage(output + " must end in .svg or .png (a picture) or .pdf (a page)");
  if (kind == PlanFileKind::Pdf && sizeGiven) return usage("--size is for a picture (.svg, .png), not a PDF");
  if (kind != PlanFileKind::Pdf && pageGiven) return usage("--scale and --paper are for a PDF");
  try {
    Job job;
    StreamMessages messages(io.err);
    if (!OpenPointJob(job, messages, input, io)) return kExitFailure;
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    if (kind == PlanFileKind::Pdf) {
      pdf.jobName = QString::fromStdString(job.JobTitle);
      pdf.date = QDate::currentDate().toString(Qt::ISODate);
      pdf.colourByCode = colourByCode;
      WritePlanPdf(job.Table, output, pdf);
    } else {
      WritePlanFile(job.Table, output, QSize(width, height), colourByCode);
    }
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
