#pragma once
// The receive journal: every record a receive accepts is written to a file
// and flushed to the disk before the instrument is told the record arrived,
// so a crash, a kill or a power cut never loses an acknowledged record.
//
// One journal per receive, in the user's state folder, named for the
// receive (time, process, a random part) and locked (flock) while a
// program uses it: the receive itself, and afterwards the job it filled,
// until that job is saved or the user answers No to saving it. A journal
// left behind unlocked is an unfinished receive that can be restored.
//
// The file: a header (magic, version, start time, the boot it was written
// in, check), then entries. An entry is a tag, the record kind, the length,
// the bytes and a CRC-32 of all of it, so an entry cut short by the crash is
// told from a whole one. Tag 'R' holds an accepted record; tag 'K' follows
// it just before the acknowledgement byte goes to the instrument.
//
// Since version 2 the entries are followed by zero bytes: room written ahead
// in stretches, so that flushing a record rewrites data the disk already
// holds and never has to commit a new file size as well (which costs a
// file-system journal commit on every record). No entry starts with a zero
// byte, so the first zero tag ends the entries. Version 1 files, written
// without room, are still read.
//
// Why both: a record is flushed before it is acknowledged, so a kill during
// the flush leaves a record the instrument never heard about. Within the
// same boot nothing written is lost by a kill, so there only records with
// their 'K' count. After a reboot (power cut, system crash) the unflushed
// 'K' of the last record may be gone although its acknowledgement went out:
// then every whole record counts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct Job;

inline constexpr std::uint8_t kJournalVersion = 2;
inline constexpr std::uint8_t kJournalOldestVersion = 1;  // the oldest still read
inline constexpr std::string_view kJournalMagic = "OSTRJRNL";
inline constexpr std::string_view kJournalExtension = ".journal";
// What a damaged journal's name gets once the job it held is saved or
// dropped: kept, and no longer offered as an unfinished receive.
inline constexpr std::string_view kDamagedJournalSuffix = ".damaged";
// No receive writes a journal this long (some five million records); a
// longer file of the journal's name is not read.
inline constexpr std::size_t kMaxJournalBytes = std::size_t{256} << 20;
inline constexpr std::uint8_t kJournalRecordTag = 'R';
inline constexpr std::uint8_t kJournalAcknowledgedTag = 'K';

struct JournalRecord {
  std::uint8_t kind = 0;  // the type byte the instrument announced
  std::string bytes;      // the payload, without the wire checksum
  bool acknowledged = false;
};

// Damaged bytes between whole entries (a disk error, a stray write), which
// the reader skips to go on with the records behind them; or, after the
// last whole entry, more bytes than a crash can leave there.
struct JournalDamage {
  std::size_t offset = 0;         // where the damaged bytes start in the file
  std::size_t length = 0;         // how many were skipped
  std::size_t recordsBefore = 0;  // whole records read before them
  std::size_t records = 0;        // the records they seem to have held, lost
  std::size_t repaired = 0;       // records they held whose payload came back whole
};

struct JournalContents {
  std::uint8_t version = 0;
  std::int64_t startedAt = 0;  // seconds since 1970 (UTC)
  std::string bootId;
  std::vector<JournalRecord> records;  // whole entries, in order
  std::vector<JournalDamage> damage;   // damaged stretches between them
  bool tornTail = false;               // bytes after the last whole entry
};

// Why a journal cannot be read at all.
enum class JournalReadProblem {
  None,
  NewerVersion,  // written by a newer program (a version this one does not read)
  BadHeader,     // no journal header, or a damaged one
  NotARegularFile,  // a link, a pipe, a device or a folder of the journal's name
  TooLarge,         // longer than any journal (kMaxJournalBytes)
};

// ---- the format --------------------------------------------------------------

std::string EncodeJournalHeader(std::int64_t startedAt, std::string_view bootId,
                                std::uint8_t version = kJournalVersion);
std::string EncodeJournalRecord(std::uint8_t kind, std::string_view bytes);
std::string EncodeJournalAcknowledged();

// Reads a journal's bytes. Nothing when the header is not a journal header
// of a version this program reads (`problem` then says which). Every whole
// entry is read: bytes that are no whole entry (damage) are skipped up to
// the next whole record (or the end of a whole mark) and noted in
// `damage`, each record keeping its own check; a record entry whose damage
// spared its payload (a damaged head byte or check byte) is read back all
// the same. Bytes after the last whole entry are the torn tail, unless they
// are nothing but the zero room of a version 2 file; a tail longer than the
// entry a crash may tear is noted as damage as well. A record followed by
// another counts as acknowledged even when damage took its mark: the writer
// marks every record before it takes the next. The last record counts as
// acknowledged when its mark is whole, was begun (cut short by a crash) or
// has one damaged byte; damage in the last record or its mark is noted
// like any other.
std::optional<JournalContents> ParseReceiveJournal(std::string_view bytes,
                                                   JournalReadProblem* problem = nullptr);

// The words for a journal's damage, naming the file (UTF-8); empty when
// there is none.
std::string JournalDamageText(std::string_view path, const JournalContents& contents);

// The records a restore brings back, in order: those with their 'K' when
// the journal was written in `currentBootId`, every record otherwise.
std::vector<JournalRecord> RecordsToRestore(const JournalContents& contents,
                                            std::string_view currentBootId);

// This boot of the system ("" when unknown, which counts as another boot).
std::string CurrentBootId();

// ---- where journals live -------------------------------------------------------

// $XDG_STATE_HOME/ostrel-com, or ~/.local/state/ostrel-com ("" without HOME).
std::string ReceiveJournalFolder();

// A new journal's file name: receive-YYYYMMDD-HHMMSS-PID-RANDOM.journal.
std::string NewJournalFileName(std::int64_t startedAt);

// ---- one journal -----------------------------------------------------------------

class ReceiveJournal {
 public:
  // A journal for a new receive in `folder`; nothing is on the disk until
  // the first record.
  explicit ReceiveJournal(std::string folder);
  // Closes it (which ends the lock); the file stays for a later restore.
  ~ReceiveJournal();
  ReceiveJournal(const ReceiveJournal&) = delete;
  ReceiveJournal& operator=(const ReceiveJournal&) = delete;

  // An unfinished journal, locked for this program and read: nothing when
  // another program holds it, it is gone, or it is no journal this program
  // reads (`problem` then says why).
  static std::unique_ptr<ReceiveJournal> OpenUnfinished(const std::string& path,
                                                        JournalReadProblem* problem = nullptr);

  // Appends an accepted record and returns once it is on the disk. Creates
  // the file with the first record. Throws FileError.
  void Append(std::uint8_t kind, std::string_view bytes);
  // Notes that the last record is about to be acknowledged; call it right
  // before the acknowledgement byte is written. The mark is a store into
  // the file's pages (mapped), not a system call, so a kill lands either
  // before it (no mark, and no acknowledgement went out) or in the few
  // instructions up to the port write. Once per record. Never throws: a
  // failure here only makes the next Append fail.
  void MarkAcknowledged() noexcept;

  // Deletes the file (the job it held is saved, or dropped on purpose). A
  // damaged one is kept instead, renamed with kDamagedJournalSuffix
  // (KeptAs names it).
  void Remove();
  const std::string& KeptAs() const { return keptAs_; }

  const std::string& Path() const { return path_; }
  bool OnDisk() const { return fd_ >= 0; }
  // What OpenUnfinished read.
  const JournalContents& Contents() const { return contents_; }

 private:
  // The file, with its first record in it, flushed and under its name.
  void Create(std::string_view firstEntry);
  // Makes the file at least `minimum` bytes long with zero room (written,
  // not yet flushed: the record written next is flushed with it).
  int Grow(std::uint64_t minimum);
  void MapFile();
  void UnmapFile() noexcept;

  std::string folder_;
  std::string path_;
  int fd_ = -1;
  std::uint64_t end_ = 0;   // where the next entry goes
  std::uint64_t size_ = 0;  // the file's length: entries and room
  char* map_ = nullptr;     // the whole file, shared; null when it cannot be mapped
  std::size_t mapLength_ = 0;
  bool markDue_ = false;  // the last record has no mark yet
  bool failed_ = false;
  std::string failure_;
  std::string keptAs_;
  JournalContents contents_;
};

// An unfinished receive found in a folder.
struct UnfinishedJournal {
  std::string path;
  std::int64_t startedAt = 0;
  std::size_t records = 0;  // the records a restore brings back
};

// The unfinished journals of `folder`, the most recent first. Journals in
// use by a program are skipped; unlocked ones with nothing to restore are
// deleted on the way, unless they are damaged.
std::vector<UnfinishedJournal> FindUnfinishedJournals(const std::string& folder);

// A journal left in `folder` that cannot be restored: a newer program's, one
// with a bad header, one that is no regular file or is too long, or one
// whose damage left no record to restore. Such files are kept, never
// deleted.
struct UnreadableJournal {
  std::string path;
  std::string reason;  // UTF-8
};
std::vector<UnreadableJournal> FindUnreadableJournals(const std::string& folder);

// The received job is saved (to `savedPath`) or the user answered No to
// saving it: the saved file is flushed and the journal deleted.
void FinishReceiveJournal(Job& job, const std::string& savedPath = {});
// The job is replaced without either: the journal stays for a restore.
void ReleaseReceiveJournal(Job& job);

}  // namespace ostrel
