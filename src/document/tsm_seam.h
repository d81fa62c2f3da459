#pragma once
// Where the job commands meet the raw measurement file (".TSM"). Open,
// Save and Save As call these; the raw-data module owns what they do.
#include <string>
#include <string_view>

#include "document/job.h"

namespace ostrel {

// Open's step for a ".TSM" file, given the file's bytes (kept as the raw
// stream without a copy): fills RawStream,
// JobLines (the decoded listing) and HasRawData. Bytes that are not valid
// raw data leave all three empty / false without a message.
void LoadTsmBytesIntoJob(Job& job, std::string&& fileBytes);

// Writes the job's RawStream to `path` as a ".TSM" file (safely).
void WriteRawStreamFile(const Job& job, const std::string& path);

}  // namespace ostrel
