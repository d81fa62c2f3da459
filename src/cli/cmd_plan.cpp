// ostrel plan INPUT OUTPUT [--size WxH]: the point job INPUT drawn as the
// window's plan view draws it after "fit all", into an SVG or PNG file.
#include <QtGlobal>
#include <charconv>
#include <cstdio>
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

void PrintPlanUsage(std::ostream& err) {
  err << "usage: ostrel plan INPUT OUTPUT [--size WxH] [--fail-past-limit]\n"
         "  INPUT: a point job (.BDT/.bdt); OUTPUT ending in .svg or .png\n"
         "  --size: the picture's width and height in pixels (default 1600x1200)\n";
}

// Qt's own notes on its start-up (no runtime folder, fonts looked up) are
// not the tool's messages; its errors still reach standard error.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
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

}  // namespace

int RunPlan(const std::vector<std::string>& given, Streams io) {
  std::vector<std::string> args = given;
  const bool failPastLimit = TakeFlag(args, kFailPastLimitOption);
  std::vector<std::string> files;
  int width = kPlanDefaultWidth;
  int height = kPlanDefaultHeight;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--size") {
      if (i + 1 >= args.size() || !ParseSize(args[i + 1], width, height)) {
        io.err << "ostrel: --size takes WIDTHxHEIGHT in pixels, each from 1 to " << kMaxSide << '\n';
        PrintPlanUsage(io.err);
        return kExitUsage;
      }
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
  if (PlanFileKindOf(output) == PlanFileKind::None) {
    io.err << "ostrel: " << output << " must end in .svg or .png\n";
    PrintPlanUsage(io.err);
    return kExitUsage;
  }
  try {
    Job job;
    StreamMessages messages(io.err);
    if (!OpenPointJob(job, messages, input, io)) return kExitFailure;
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    qInstallMessageHandler(QuietQtMessages);
    EnsureGuiApplication();
    WritePlanFile(job.Table, output, QSize(width, height));
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
