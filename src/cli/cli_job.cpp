#include "cli/cli_job.h"

#include "document/job_commands.h"

namespace ostrel::cli {

bool IsPointJobInput(const std::string& input, Streams io) {
  if (JobFileKindOf(input) == JobFileKind::CoordinateRecord) return true;
  io.err << "ostrel: " << input << " is not a point job (.BDT or .bdt)\n";
  return false;
}

bool OpenPointJob(Job& job, JobMessages& messages, const std::string& input, Streams io) {
  if (!IsPointJobInput(input, io)) return false;
  OpenJobFile(job, messages, input);
  return true;
}

}  // namespace ostrel::cli
