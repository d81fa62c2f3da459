#include "gis/gis_job.h"

#include "document/job_commands.h"

namespace ostrel::gis {

void TakeImportedPoints(Job& job, JobMessages& messages, std::vector<std::string> lines) {
  ClearTable(job);
  job.JobLines = std::move(lines);
  LoadLinesIntoTable(job, messages);
  job.Panels[1] = kPointTotalLabel + std::to_string(job.JobLines.size());
  SetCurrentCell(job, kColName, 1);
  job.Untitled = true;
  job.Modified = true;
}

}  // namespace ostrel::gis
