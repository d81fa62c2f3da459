#include "document/tsm_job.h"

#include <utility>

#include "base/line_file.h"
#include "rawdata/tsm_file.h"

namespace ostrel {

namespace {

// Open's step once RawStream holds the file's bytes.
bool DecodeRawStream(Job& job) {
  if (!DecodeTsmBytes(job.RawStream, job.RawSettings, job.JobLines)) {
    job.RawStream.clear();
    job.JobLines.clear();
    job.HasRawData = false;
    return false;
  }
  if (!job.RawStream.empty()) job.HasRawData = true;
  return true;
}

}  // namespace

bool LoadTsmBytes(Job& job, std::string_view fileBytes) {
  job.RawStream.assign(fileBytes);
  return DecodeRawStream(job);
}

bool LoadTsmBytes(Job& job, std::string&& fileBytes) {
  job.RawStream = std::move(fileBytes);
  return DecodeRawStream(job);
}

bool LoadTsmFile(Job& job, const std::string& path) {
  job.RawStream.clear();
  // The bytes read become RawStream as they are, without a copy.
  return LoadTsmBytes(job, ReadFileBytes(path));
}

void LoadTsmBytesIntoJob(Job& job, std::string&& fileBytes) {
  LoadTsmBytes(job, std::move(fileBytes));
}

// The whole stream, whatever has been read from it since, replacing any
// file of that name.
void WriteRawStreamFile(const Job& job, const std::string& path) {
  WriteFileSafely(path, job.RawStream);
}

}  // namespace ostrel
