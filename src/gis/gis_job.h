#pragma once
// The GIS commands' work on the job, shared by the window and the
// command-line tool.
#include <string>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel::gis {

// Points read from a GIS file become the job: the table cleared and
// filled from `lines`, panel 1 "点号总数:" and their number, the current
// cell row 1, column 0, an untitled job, and marked changed (the points
// are in no job file yet).
void TakeImportedPoints(Job& job, JobMessages& messages, std::vector<std::string> lines);

}  // namespace ostrel::gis
