#pragma once
// Where the job commands meet the raw measurement file (".TSM"). Open,
// Save and Save As call these; the raw-data module owns what they do.
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"

namespace ostrel {

class Progress;

// A ".TSM" file's bytes decoded for Open, apart from the job: what Open
// puts into it (RawStream, JobLines, HasRawData). Bytes that are not valid
// raw data give all three empty / false, without a message.
struct DecodedTsm {
  std::string rawStream;           // empty for a rejected file
  std::vector<std::string> lines;  // the decoded listing
  RawDecoderSettings settings;     // the decoder settings after decoding
  bool hasRawData = false;
};

// Decodes `fileBytes` (taken over, not copied) through a copy of
// `settings`, reporting the blocks to `progress` (may be null). A cancel
// (WorkCancelled) leaves every job as it was.
DecodedTsm DecodeTsmForJob(std::string&& fileBytes, const RawDecoderSettings& settings,
                           Progress* progress);
// Puts a decoded file into the job: RawStream, JobLines, HasRawData and the
// decoder settings. Throws nothing.
void TakeDecodedTsm(Job& job, DecodedTsm&& decoded);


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

// Writes the job's RawStream to `path` as a ".TSM" file (safely). With a
// `progress` the stream is written in pieces, the blocks written told to
// it; cancelled, the file is as it was.
void WriteRawStreamFile(const Job& job, const std::string& path, Progress* progress = nullptr);

}  // namespace ostrel
