#pragma once
// Where the job commands meet the raw measurement file (".TSM"). Open,
// Save and Save As call these; the raw-data module owns what they do.
#include <string>

#include "document/job.h"

namespace ostrel {

// Open's step for a ".TSM" file: fills RawStream, JobLines (the decoded
// listing) and HasRawData. A file that is not valid raw data leaves all
// three empty / false without a message; a file that cannot be read throws
// FileError.
void LoadTsmIntoJob(Job& job, const std::string& path);

// Writes the job's RawStream to `path` as a ".TSM" file (safely).
void WriteRawStreamFile(const Job& job, const std::string& path);

}  // namespace ostrel
