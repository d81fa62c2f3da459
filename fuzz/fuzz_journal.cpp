// A receive journal as a crash or a damaged disk may leave it: the reader
// (which skips damage to read the records behind it), the choice of the
// records a restore brings back (the first byte picks whether the journal
// counts as written in this boot), and the replay of those records into a
// job through the receive's own sink.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool sameBoot = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::optional<ostrel::JournalContents> contents = ostrel::ParseReceiveJournal(bytes);
  if (!contents) return 0;

  // Every byte is accounted for, in order: the header, then whole records
  // (each with its mark when one follows) and the damaged stretches the
  // reader skipped, then the torn tail or the zero room a version 2 file
  // keeps ahead. A stretch skipped in the middle ends where a whole record
  // starts; one with no record behind it is damage past a torn tail.
  const std::string header =
      ostrel::EncodeJournalHeader(contents->startedAt, contents->bootId, contents->version);
  if (bytes.substr(0, header.size()) != header) __builtin_trap();
  const std::string mark = ostrel::EncodeJournalAcknowledged();
  std::size_t at = header.size();
  std::size_t damage = 0;
  std::size_t record = 0;
  bool tailDamage = false;
  // Records read back from inside damage (their payload spared): their
  // bytes on the disk are not their encoding, and their marks may be gone.
  std::vector<bool> repaired(contents->records.size(), false);
  while (true) {
    if (damage < contents->damage.size() && contents->damage[damage].offset == at) {
      const ostrel::JournalDamage& d = contents->damage[damage++];
      if (d.length == 0 || d.recordsBefore != record || d.repaired > 1) __builtin_trap();
      if (record + d.repaired > contents->records.size()) __builtin_trap();
      for (std::size_t i = 0; i < d.repaired; ++i) repaired[record + i] = true;
      record += d.repaired;
      at += d.length;
      tailDamage = record == contents->records.size();
      continue;
    }
    if (record == contents->records.size()) break;
    const ostrel::JournalRecord& r = contents->records[record++];
    const std::string entry = ostrel::EncodeJournalRecord(r.kind, r.bytes);
    if (bytes.substr(at, entry.size()) != entry) __builtin_trap();
    at += entry.size();
    if (bytes.substr(at, mark.size()) == mark) {
      if (!r.acknowledged) __builtin_trap();
      at += mark.size();
    }
  }
  if (damage != contents->damage.size() || at > bytes.size()) __builtin_trap();
  // Every record but the last counts as acknowledged: its writer marked it
  // before it took the next one.
  for (std::size_t i = 0; i + 1 < contents->records.size(); ++i) {
    if (!contents->records[i].acknowledged && !repaired[i]) __builtin_trap();
  }
  const std::string_view rest = bytes.substr(at);
  const bool onlyRoom = rest.find_first_not_of('\0') == std::string_view::npos &&
                        (contents->version >= 2 || tailDamage);
  if (contents->tornTail != (tailDamage || (!rest.empty() && !onlyRoom))) __builtin_trap();
  if (tailDamage && !onlyRoom) __builtin_trap();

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
