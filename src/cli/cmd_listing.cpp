// ostrel listing INPUT OUTPUT: opens INPUT as the program's Open does and
// writes OUTPUT as Save As writes that job to a text file.
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "base/point_record_line.h"
#include "rawdata/raw_decoder_settings.h"
#include "rawdata/tsm_file.h"

namespace ostrel::cli {

namespace {

void PrintListingUsage(std::ostream& err) {
  err << "usage: ostrel listing INPUT OUTPUT [--fail-past-limit]\n"
         "  INPUT .BDT/.bdt: a point job (at most its first 15999 lines), written back\n"
         "  as its filled rows; INPUT .TSM/.tsm: raw measurement data, written as its\n"
         "  decoded listing; any other INPUT: a text listing of all its lines.\n"
         "  OUTPUT is written as a text file (lines ending in CR LF).\n"
         "  --fail-past-limit: exit 1 and write nothing when points past the 15999th\n"
         "  would be left out (they are named on standard error either way).\n";
}

}  // namespace

int RunListing(const std::vector<std::string>& given, Streams io) {
  std::vector<std::string> args = given;
  const bool failPastLimit = TakeFlag(args, kFailPastLimitOption);
  if (args.size() != 2 || args[0].empty() || args[1].empty()) {
    PrintListingUsage(io.err);
    return kExitUsage;
  }
  const std::string& input = args[0];
  const std::string& output = args[1];
  try {
    const JobFileKind kind = JobFileKindOf(input);
    if (kind == JobFileKind::MeasurementData) {
      // The listing Open would decode, written as Save As writes it, but
      // straight from the file's bytes as they are read: no job, no line
      // list, not even the whole file at once. Open shows a file that is
      // not raw data as an empty listing; here that is an error, so OUTPUT
      // never stands in for lost data.
      RawDecoderSettings settings;
      const TsmCheck check = WriteTsmListingFileFrom(output, input, settings);
      if (check != TsmCheck::Accepted) {
        io.err << "ostrel listing: " << input << ": " << TsmCheckText(check) << "\n";
        return kExitFailure;
      }
      return kExitOk;
    }
    if (kind == JobFileKind::Text) {
      // Open's lines written back as Save As writes them: the same text
      // with every line end made CR LF.
      WriteLineFileFromBytes(output, ReadFileBytes(input));
      return kExitOk;
    }
    // A point job: the lines Open reads, written as Save As writes the
    // table they fill (the points a job keeps), with no table in between;
    // those past the limit are told.
    StreamMessages messages(io.err, "ostrel listing: ");
    const std::vector<std::string> lines = ReadPointJobLines(input, messages);
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    WriteLineFile(output, NormalisePointLines(lines));
  } catch (const std::exception& e) {
    io.err << "ostrel listing: " << e.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
