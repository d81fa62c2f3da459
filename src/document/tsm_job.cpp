#include "document/tsm_job.h"

#include <algorithm>
#include <utility>

#include "base/line_file.h"
#include "base/progress.h"
#include "rawdata/raw_listing.h"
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

DecodedTsm DecodeTsmForJob(std::string&& fileBytes, const RawDecoderSettings& settings,
                           Progress* progress) {
  DecodedTsm decoded;
  decoded.settings = settings;
  if (!DecodeTsmBytes(fileBytes, decoded.settings, decoded.lines, progress)) {
    decoded.lines.clear();
    return decoded;
  }
  decoded.hasRawData = !fileBytes.empty();
  decoded.rawStream = std::move(fileBytes);
  return decoded;
}

void TakeDecodedTsm(Job& job, DecodedTsm&& decoded) {
  job.RawStream = std::move(decoded.rawStream);
  job.JobLines = std::move(decoded.lines);
  job.HasRawData = decoded.hasRawData;
  job.RawSettings = decoded.settings;
}

// The whole stream, whatever has been read from it since, replacing any
// file of that name.
void WriteRawStreamFile(const Job& job, const std::string& path, Progress* progress) {
  if (!progress) {
    WriteFileSafely(path, job.RawStream);
    return;
  }
  // A piece of whole blocks, about 256 KiB.
  constexpr std::size_t kPieceBlocks = 6242;
  const std::string_view stream = job.RawStream;
  const std::size_t blocks = (stream.size() + kRawBlockSize - 1) / kRawBlockSize;
  progress->Start("正在保存：记录", blocks);
  SafeFileWriter writer(path);
  for (std::size_t block = 0; block < blocks; block += kPieceBlocks) {
    writer.Write(stream.substr(block * kRawBlockSize, kPieceBlocks * kRawBlockSize));
    progress->SetDone(std::min(blocks, block + kPieceBlocks));
  }
  writer.Commit();
}

}  // namespace ostrel
