// A receive journal as a crash may leave it: the reader, the choice of the
// records a restore brings back (the first byte picks whether the journal
// counts as written in this boot), and the replay of those records into a
// job through the receive's own sink.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/job.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool sameBoot = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::optional<ostrel::JournalContents> contents = ostrel::ParseReceiveJournal(bytes);
  if (!contents) return 0;

  // What was read is exactly a prefix of the bytes, written back the way
  // the journal writes it; the rest is the torn tail, unless it is only the
  // zero room a version 2 file keeps ahead.
  std::string again =
      ostrel::EncodeJournalHeader(contents->startedAt, contents->bootId, contents->version);
  for (const ostrel::JournalRecord& record : contents->records) {
    again += ostrel::EncodeJournalRecord(record.kind, record.bytes);
    if (record.acknowledged) again += ostrel::EncodeJournalAcknowledged();
  }
  if (bytes.substr(0, again.size()) != again) __builtin_trap();
  const std::string_view rest = bytes.substr(again.size());
  const bool onlyRoom = contents->version >= 2 && rest.find_first_not_of('\0') == std::string_view::npos;
  if (contents->tornTail != (!rest.empty() && !onlyRoom)) __builtin_trap();

  const auto kept =
      ostrel::RecordsToRestore(*contents, sameBoot ? std::string_view(contents->bootId) : "");
  if (kept.size() > contents->records.size()) __builtin_trap();

  // One job for the whole run (a fresh job builds a 3000-row table).
  static ostrel::Job job;
  job.JobLines.clear();
  job.RawStream.clear();
  job.HasRawData = false;
  job.PointMode = true;
  job.RawSettings = ostrel::RawDecoderSettings{};
  ostrel::JobTransferRecords records(job);
  const std::int32_t taken = ostrel::ReplayReceivedRecords(kept, records, job);
  if (taken < 0 || static_cast<std::size_t>(taken) > kept.size()) __builtin_trap();
  return 0;
}
