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

// Open's step for a ".TSM" file, run after Open has emptied RawStream and
// JobLines and cleared HasRawData. Keeps the bytes as RawStream, decodes
// every block in file order into JobLines (through the job's program-wide
// decoder settings) and sets HasRawData when there was at least one block.
// A rejected file leaves RawStream and JobLines empty and HasRawData false,
// and returns false; no message.
bool LoadTsmBytes(Job& job, std::string_view fileBytes);
// The same, taking over the bytes as RawStream instead of copying them.
bool LoadTsmBytes(Job& job, std::string&& fileBytes);
// The same for a file on disk; a file that cannot be read throws FileError
// (RawStream is then empty).
bool LoadTsmFile(Job& job, const std::string& path);

// Writes the job's RawStream to `path` as a ".TSM" file (safely).
void WriteRawStreamFile(const Job& job, const std::string& path);

}  // namespace ostrel
