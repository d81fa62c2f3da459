#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/line_file.h"
#include "base/number_text.h"
#include "base/point_record_line.h"
#include "cli/cli.h"
#include "cli/cli_job.h"
#include "cli/field_book_names.h"
#include "cogo/polar_computation.h"
#include "document/field_book_job.h"
#include "observations/computation_report.h"

namespace ostrel::cli {

namespace {

constexpr std::string_view kReportOption = "--report";
constexpr std::string_view kRefractionOption = "--refraction";

// Removes `option` and the value after it from `args`; false when the
// option stands last without a value.
bool TakeOptionValue(std::vector<std::string>& args, std::string_view option,
                     std::optional<std::string>& value) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != option) continue;
    if (i + 1 >= args.size()) return false;
    value = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return true;
  }
  return true;
}

// "off", or a coefficient k with -1 < k < 1.
bool ReadRefraction(const std::string& text, cogo::ComputeOptions& options) {
  if (text == "off") {
    options.refraction.reset();
    return true;
  }
  const NumberPrefix k = ReadNumberPrefix(text, kPlainNumber);
  if (k.length == 0 || k.length != text.size() || !(std::abs(k.value) < 1.0)) return false;
  options.refraction = k.value;
  return true;
}

}  // namespace

int RunFieldBookImport(FieldBookFormat format, const std::string& input, const std::string& output,
                       bool failPastLimit, Streams io) {
  try {
    const FieldBook book = ReadFieldBookFile(input, format);
    const FieldBookPoints points = KnownPointLines(book);
    StreamMessages messages(io.err, "ostrel: ");
    TellFieldBookPoints(points, messages, input);
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    WriteLineFile(output, NormalisePointLines(points.lines));
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

// ostrel compute FORMAT INPUT OUTPUT [--report FILE] [--refraction K|off]:
// the points computed from INPUT saved as a point job, the report to FILE
// or standard error. A file that cannot be read or computed is told with
// its line (or block) and nothing is written.
int RunCompute(const std::vector<std::string>& given, Streams io) {
  std::vector<std::string> args = given;
  const bool failPastLimit = TakeFlag(args, kFailPastLimitOption);
  std::optional<std::string> reportPath, refraction;
  if (!TakeOptionValue(args, kReportOption, reportPath) ||
      !TakeOptionValue(args, kRefractionOption, refraction) || args.size() != 3) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const auto format = FindFormat(kFieldBookComputeFormats, args[0]);
  if (!format) {
    io.err << "ostrel: unknown field book format '" << args[0] << "'\n";
    PrintUsage(io.err);
    return kExitUsage;
  }
  cogo::ComputeOptions options;
  if (refraction && !ReadRefraction(*refraction, options)) {
    io.err << "ostrel: --refraction takes a coefficient k between -1 and 1, or off\n";
    return kExitUsage;
  }
  try {
    const FieldBook book = ReadFieldBookFile(args[1], *format);
    const cogo::ComputeOutcome outcome = cogo::Compute(book.stations, options);
    if (outcome.error) throw FieldBookFileError(args[1], *format, FieldBookError{outcome.error->line, outcome.error->reason});
    const FieldBookPoints points = ComputedPointLines(outcome.computation);
    StreamMessages messages(io.err, "ostrel: ");
    TellFieldBookPoints(points, messages, args[1]);
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    const std::string report = ComputationReport(
        ReportSource{args[1], book.format, book.angleUnit, book.distanceUnit}, options, outcome.computation);
    WriteLineFile(args[2], NormalisePointLines(points.lines));
    if (reportPath) {
      WriteLineFileFromBytes(*reportPath, report);
    } else {
      io.err << report;
    }
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
