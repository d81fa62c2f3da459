#include <array>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_file.h"
#include "base/point_record_line.h"
#include "cli/cli.h"
#include "cli/cli_job.h"
#include "cli/field_book_names.h"
#include "document/import_command.h"

namespace ostrel::cli {

namespace {

constexpr std::array<FormatName<ImportFormat>, 6> kFormats{{
    {"pts", ImportFormat::Pts},
    {"scs2002", ImportFormat::Scs2002},
    {"sv300", ImportFormat::Sv300},
    {"cass", ImportFormat::Cass},
    {"csv", ImportFormat::Csv},
    {"landxml", ImportFormat::LandXml},
}};

}  // namespace

// ostrel import FORMAT INPUT OUTPUT: INPUT imported as Import does, then
// the points saved to OUTPUT as Save As writes a point job, with no table
// in between. On any failure the command's message and the cause go to
// standard error and OUTPUT is not touched.
int RunImport(const std::vector<std::string>& given, Streams io) {
  std::vector<std::string> args = given;
  const bool failPastLimit = TakeFlag(args, kFailPastLimitOption);
  if (args.size() != 3) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  if (const auto book = FindFormat(kFieldBookImportFormats, args[0])) {
    return RunFieldBookImport(*book, args[1], args[2], failPastLimit, io);
  }
  const std::optional<ImportFormat> format = FindFormat(kFormats, args[0]);
  if (!format) {
    io.err << "ostrel: unknown import format '" << args[0] << "'\n";
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    StreamMessages messages(io.err);
    std::vector<std::string> lines;
    // The refusal of a file has already been written by the command.
    if (ImportPointLines(lines, messages, args[1], *format) != ImportResult::Imported) {
      return kExitFailure;
    }
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    // The points as Save As writes them from the table the import fills.
    WriteLineFile(args[2], NormalisePointLines(lines));
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
