#include "rawdata/TsmFile.h"

#include "document/line_file.h"
#include "rawdata/Qlmrawconv.h"

namespace ostrel {

TsmCheck CheckTsmBytes(std::string_view fileBytes) {
  if (fileBytes.size() % kRawBlockSize != 0) return TsmCheck::SizeNotWholeBlocks;
  if (!fileBytes.empty() &&
      RawKindByte(fileBytes) != static_cast<std::uint8_t>(RawBlockKind::Inst)) {
    return TsmCheck::FirstBlockNotInst;
  }
  return TsmCheck::Accepted;
}

std::string TsmCheckText(TsmCheck check) {
  switch (check) {
    case TsmCheck::Accepted:
      return "";
    case TsmCheck::SizeNotWholeBlocks:
      return "not a raw measurement file: its size is not a multiple of 42 bytes";
    case TsmCheck::FirstBlockNotInst:
      return "not a raw measurement file: it does not begin with an INST block";
  }
  return "";
}

bool LoadTsmBytes(Job& job, std::string_view fileBytes) {
  job.RawStream.assign(fileBytes);
  if (CheckTsmBytes(fileBytes) != TsmCheck::Accepted) {
    job.RawStream.clear();
    job.JobLines.clear();
    job.HasRawData = false;
    return false;
  }
  const std::string_view stream = job.RawStream;
  job.JobLines.reserve(job.JobLines.size() + stream.size() / kRawBlockSize);
  for (std::size_t at = 0; at < stream.size(); at += kRawBlockSize) {
    DecodeRawBlock(stream.substr(at, kRawBlockSize), job.RawSettings, job.JobLines);
    job.HasRawData = true;
  }
  return true;
}

bool LoadTsmFile(Job& job, const std::string& path) {
  job.RawStream.clear();
  return LoadTsmBytes(job, ReadFileBytes(path));
}

}  // namespace ostrel
