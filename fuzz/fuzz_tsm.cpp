// A raw measurement file as it comes from disk or from another program:
// the load (its two rejection rules and the decoding of every block), then
// the polar list over what was kept. The first byte picks the decoder
// settings the program-wide state could be in when the file is opened.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "rawdata/polar_list.h"
#include "rawdata/raw_listing.h"
#include "document/tsm_job.h"
#include "rawdata/tsm_file.h"

namespace {

ostrel::RawDecoderSettings SettingsFrom(std::uint8_t b) {
  ostrel::RawDecoderSettings s;
  s.byteOrder = (b & 1) ? ostrel::ByteOrder::LsbFirst : ostrel::ByteOrder::MsbFirst;
  s.distanceUnit = (b >> 1) % 3;
  s.angleUnit = (b >> 3) % 3;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ostrel::RawDecoderSettings start = SettingsFrom(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // One job for the whole run, emptied as Open empties it: a fresh job
  // builds a 3000-row table every time, which would slow the fuzzer down.
  static ostrel::Job job;
  job.RawStream.clear();
  job.JobLines.clear();
  job.HasRawData = false;
  job.RawSettings = start;
  const bool accepted = ostrel::LoadTsmBytes(job, bytes);
  if (accepted && job.RawStream != bytes) __builtin_trap();  // the stream is kept byte for byte
  if (!accepted && (!job.RawStream.empty() || !job.JobLines.empty() || job.HasRawData)) {
    __builtin_trap();
  }
  std::vector<std::string> polar;
  ostrel::BuildPolarList(job.RawStream, job.RawSettings, polar);

  // Every block through the decoder on its own as well, including the files
  // the load rejects, as a receive hands the blocks over one by one.
  ostrel::RawDecoderSettings settings = start;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at + ostrel::kRawBlockSize <= bytes.size(); at += ostrel::kRawBlockSize) {
    ostrel::DecodeRawBlock(bytes.substr(at, ostrel::kRawBlockSize), settings, lines);
  }
  // A block that is not 42 bytes long is a fault the decoder catches itself.
  ostrel::DecodeRawBlock(bytes.substr(0, 41), settings, lines);
  return 0;
}
