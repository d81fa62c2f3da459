#include "document/receive_journal.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "document/job.h"
#include "base/line_file.h"
#include "base/platform.h"

namespace ostrel {

namespace {

constexpr std::size_t kMaxBootIdLength = 64;
constexpr std::size_t kCrcLength = 4;
constexpr std::size_t kEntryHeadLength = 3;  // tag, kind, length
constexpr std::size_t kMarkLength = kEntryHeadLength + kCrcLength;
// The file grows in stretches of zero room this long: one flush that also
// commits a new file size per some nine hundred records, not per record.
constexpr std::uint64_t kRoomStretch = 64 * 1024;

std::uint32_t Crc32(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return static_cast<std::uint32_t>(crc);
}

void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

std::uint64_t GetLe(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
             << (8 * i);
  }
  return value;
}

void AppendChecked(std::string& out, std::size_t from) {
  PutLe(out, Crc32(std::string_view(out).substr(from)), 4);
}

std::string ErrnoText(int err) { return platform::ErrorText(err); }

int WriteAllAt(int fd, std::string_view bytes, std::uint64_t at) { return platform::WriteAt(fd, bytes, at); }

int SyncData(int fd) { return platform::SyncData(fd); }

// Makes a new or removed name in `folder` durable.
void SyncFolder(const std::string& folder) { platform::SyncFolder(folder); }

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = platform::PathFromString(path).parent_path();
  return parent.empty() ? std::string(".") : platform::PathToString(parent);
}

}  // namespace

// ---- the format --------------------------------------------------------------

std::string EncodeJournalHeader(std::int64_t startedAt, std::string_view bootId,
                                std::uint8_t version) {
  bootId = bootId.substr(0, kMaxBootIdLength);
  std::string out(kJournalMagic);
  out.push_back(static_cast<char>(version));
  out.append(3, '\0');
  PutLe(out, static_cast<std::uint64_t>(startedAt), 8);
  out.push_back(static_cast<char>(bootId.size()));
  out.append(bootId);
  AppendChecked(out, 0);
  return out;
}

std::string EncodeJournalRecord(std::uint8_t kind, std::string_view bytes) {
  std::string out;
  out.push_back(static_cast<char>(kJournalRecordTag));
  out.push_back(static_cast<char>(kind));
  out.push_back(static_cast<char>(bytes.size()));
  out.append(bytes.substr(0, 255));
  AppendChecked(out, 0);
  return out;
}

std::string EncodeJournalAcknowledged() {
  std::string out;
  out.push_back(static_cast<char>(kJournalAcknowledgedTag));
  out.append(2, '\0');
  AppendChecked(out, 0);
  return out;
}

namespace {

// A whole entry at `at`: its tag, kind, payload and length; nothing when the
// bytes there are no entry this writer makes or fail their check.
struct Entry {
  std::uint8_t tag = 0;
  std::uint8_t kind = 0;
  std::string_view payload;
  std::size_t length = 0;
};

std::optional<Entry> EntryAt(std::string_view bytes, std::size_t at) {
  if (bytes.size() - at < kEntryHeadLength + kCrcLength) return std::nullopt;
  const auto tag = static_cast<std::uint8_t>(bytes[at]);
  if (tag != kJournalRecordTag && tag != kJournalAcknowledgedTag) return std::nullopt;
  const std::size_t length = static_cast<unsigned char>(bytes[at + 2]);
  const std::size_t entryLength = kEntryHeadLength + length + kCrcLength;
  if (bytes.size() - at < entryLength) return std::nullopt;
  const std::string_view checked = bytes.substr(at, kEntryHeadLength + length);
  if (Crc32(checked) != GetLe(bytes, at + kEntryHeadLength + length, 4)) return std::nullopt;
  const auto kind = static_cast<std::uint8_t>(bytes[at + 1]);
  if (tag == kJournalAcknowledgedTag && (kind != 0 || length != 0)) return std::nullopt;
  return Entry{tag, kind, checked.substr(kEntryHeadLength), entryLength};
}

// The first whole entry with tag `tag` at or after `from`.
std::size_t NextWholeEntry(std::string_view bytes, std::size_t from, std::uint8_t tag) {
  for (std::size_t at = bytes.find(static_cast<char>(tag), from); at != std::string_view::npos;
       at = bytes.find(static_cast<char>(tag), at + 1)) {
    if (EntryAt(bytes, at)) return at;
  }
  return std::string_view::npos;
}

// The first whole record entry at or after `from`.
std::size_t NextWholeRecord(std::string_view bytes, std::size_t from) {
  return NextWholeEntry(bytes, from, kJournalRecordTag);
}

// The record entry [from, to) whose damage spared its payload: the bytes
// between its head and its check are the payload when the check agrees
// with them under the head a record of that length has (a damaged tag or
// length byte), with another kind byte (a damaged kind), or in three of
// its four bytes (a damaged byte of the check itself). A damaged payload
// fails all of these but by a chance of about one in a million.
std::optional<JournalRecord> RepairedRecord(std::string_view bytes, std::size_t from, std::size_t to) {
  if (to > bytes.size() || to < from + kEntryHeadLength + 1 + kCrcLength ||
      to - from > kEntryHeadLength + 255 + kCrcLength) {
    return std::nullopt;
  }
  const std::size_t length = to - from - kEntryHeadLength - kCrcLength;
  const std::string_view payload = bytes.substr(from + kEntryHeadLength, length);
  const auto stored = static_cast<std::uint32_t>(GetLe(bytes, to - kCrcLength, 4));
  const auto checkFor = [&](std::uint8_t kind) {
    std::string entry;
    entry.push_back(static_cast<char>(kJournalRecordTag));
    entry.push_back(static_cast<char>(kind));
    entry.push_back(static_cast<char>(length));
    entry.append(payload);
    return Crc32(entry);
  };
  const auto kind = static_cast<std::uint8_t>(bytes[from + 1]);
  const std::uint32_t check = checkFor(kind);
  int differing = 0;
  for (int i = 0; i < 4; ++i) {
    if (((check ^ stored) >> (8 * i)) & 0xFFu) ++differing;
  }
  if (differing <= 1) return JournalRecord{kind, std::string(payload), false};
  for (int other = 0; other < 256; ++other) {
    if (other != kind && checkFor(static_cast<std::uint8_t>(other)) == stored) {
      return JournalRecord{static_cast<std::uint8_t>(other), std::string(payload), false};
    }
  }
  return std::nullopt;
}

// Records in damage still to be estimated (RecordsIn), once all whole
// records are read.
constexpr std::size_t kRecordsToEstimate = static_cast<std::size_t>(-1);

// How many records the damaged bytes [from, to) seem to have held: the
// record entries their own length bytes lead through when that chain ends
// exactly at `to`; otherwise their length in whole records and marks of
// `typical` bytes (a stretch shorter than any record entry held a mark).
std::size_t RecordsIn(std::string_view bytes, std::size_t from, std::size_t to, std::size_t typical) {
  std::size_t records = 0;
  std::size_t at = from;
  while (to - at >= kEntryHeadLength + kCrcLength) {
    const auto tag = static_cast<std::uint8_t>(bytes[at]);
    const std::size_t length = kEntryHeadLength + static_cast<unsigned char>(bytes[at + 2]) + kCrcLength;
    if ((tag != kJournalRecordTag && tag != kJournalAcknowledgedTag) || length > to - at) break;
    if (tag == kJournalRecordTag) ++records;
    at += length;
  }
  if (at == to) return records;
  constexpr std::size_t kSmallestRecordEntry = kEntryHeadLength + 32 + kCrcLength;
  if (to - from < kSmallestRecordEntry) return 0;
  return std::max<std::size_t>(1, (to - from + typical / 2) / typical);
}

JournalReadProblem HeaderProblem(std::string_view bytes, std::size_t& headerLength) {
  const std::size_t fixed = kJournalMagic.size() + 4 + 8 + 1;
  if (bytes.size() < fixed || bytes.substr(0, kJournalMagic.size()) != kJournalMagic) {
    return JournalReadProblem::BadHeader;
  }
  // A newer program may lay out the rest otherwise: its version is all
  // that can be told.
  const auto version = static_cast<std::uint8_t>(bytes[kJournalMagic.size()]);
  if (version > kJournalVersion) return JournalReadProblem::NewerVersion;
  const std::size_t bootLength = static_cast<unsigned char>(bytes[fixed - 1]);
  headerLength = fixed + bootLength + kCrcLength;
  if (bootLength > kMaxBootIdLength || bytes.size() < headerLength ||
      Crc32(bytes.substr(0, fixed + bootLength)) != GetLe(bytes, fixed + bootLength, 4)) {
    return JournalReadProblem::BadHeader;
  }
  if (version < kJournalOldestVersion) return JournalReadProblem::BadHeader;
  return JournalReadProblem::None;
}

}  // namespace

std::optional<JournalContents> ParseReceiveJournal(std::string_view bytes, JournalReadProblem* problem) {
  std::size_t headerLength = 0;
  const JournalReadProblem headerProblem = HeaderProblem(bytes, headerLength);
  if (problem != nullptr) *problem = headerProblem;
  if (headerProblem != JournalReadProblem::None) return std::nullopt;
  const std::size_t fixed = kJournalMagic.size() + 4 + 8 + 1;
  JournalContents contents;
  contents.version = static_cast<std::uint8_t>(bytes[kJournalMagic.size()]);
  contents.startedAt = static_cast<std::int64_t>(GetLe(bytes, kJournalMagic.size() + 4, 8));
  contents.bootId = std::string(bytes.substr(fixed, headerLength - fixed - kCrcLength));

  const auto onlyRoom = [&](std::size_t at) {
    return contents.version >= 2 && bytes.substr(at).find_first_not_of('\0') == std::string_view::npos;
  };
  // Damaged bytes [from, to): a record entry damaged (followed by its
  // whole mark, or not), a damaged mark, or more. A record whose payload
  // the damage spared is read back; the stretch is noted either way.
  const auto damaged = [&](std::size_t from, std::size_t to) {
    const std::size_t before = contents.records.size();
    const bool marked = to - from > kMarkLength && EntryAt(bytes.substr(0, to), to - kMarkLength) &&
                        bytes[to - kMarkLength] == static_cast<char>(kJournalAcknowledgedTag);
    if (std::optional<JournalRecord> record = RepairedRecord(bytes, from, marked ? to - kMarkLength : to)) {
      record->acknowledged = marked;
      contents.records.push_back(std::move(*record));
      contents.damage.push_back({from, to - from, before, 0, 1});
      return;
    }
    contents.damage.push_back({from, to - from, before, kRecordsToEstimate, 0});
  };
  std::size_t at = headerLength;
  std::size_t lastRecordEnd = 0;  // where the last whole record entry ends
  while (at < bytes.size()) {
    if (const std::optional<Entry> entry = EntryAt(bytes, at)) {
      if (entry->tag == kJournalRecordTag) {
        contents.records.push_back({entry->kind, std::string(entry->payload), false});
        at += entry->length;
        lastRecordEnd = at;
        continue;
      }
      if (!contents.records.empty() && !contents.records.back().acknowledged) {
        contents.records.back().acknowledged = true;
        at += entry->length;
        continue;
      }
      // A mark with no record to go with: damage like any other.
    }
    // The zero room ahead of the entries ends them; anything else here is
    // damage up to the next whole record, or up to a whole mark (which the
    // writer only puts behind a whole record), else the tail.
    if (onlyRoom(at)) break;
    std::size_t next = NextWholeRecord(bytes, at + 1);
    if (next == std::string_view::npos) {
      const std::size_t mark = NextWholeEntry(bytes, at + 1, kJournalAcknowledgedTag);
      if (mark == std::string_view::npos) break;
      next = mark + kMarkLength;
    }
    damaged(at, next);
    at = next;
  }
  contents.tornTail = at < bytes.size() && !onlyRoom(at);
  if (contents.tornTail) {
    const std::size_t end = std::max(at + 1, bytes.find_last_not_of('\0') + 1);
    const std::string mark = EncodeJournalAcknowledged();
    // Where the last record's mark goes: a mark begun but cut short (the
    // program had decided to acknowledge), or a whole one with one byte
    // damaged. Either way the mark says acknowledged.
    const bool markDue = !contents.records.empty() && !contents.records.back().acknowledged &&
                         at == lastRecordEnd && end - at <= kMarkLength;
    std::size_t differing = 0;
    for (std::size_t i = 0; markDue && i < kMarkLength; ++i) {
      const char b = at + i < bytes.size() ? bytes[at + i] : '\0';
      if (b != mark[i]) ++differing;
    }
    const bool cutShort = markDue && bytes[at] == mark[0] && mark.compare(0, end - at, bytes, at, end - at) == 0;
    if (cutShort) {
      contents.records.back().acknowledged = true;
    } else if (markDue && differing <= 1) {
      contents.records.back().acknowledged = true;
      contents.damage.push_back({at, kMarkLength, contents.records.size(), 0, 0});
    } else {
      // A crash tears at most the entry being written (zero room may follow
      // it); more than that after the last whole entry is damage too, and
      // so is a record entry written whole that fails its check.
      constexpr std::size_t kLongestTorn = kEntryHeadLength + 255 + kCrcLength + kMarkLength;
      const std::size_t entryEnd =
          end - at >= kEntryHeadLength
              ? at + kEntryHeadLength + static_cast<unsigned char>(bytes[at + 2]) + kCrcLength
              : end;
      if (end - at > kLongestTorn) {
        contents.damage.push_back({at, end - at, contents.records.size(), kRecordsToEstimate, 0});
      } else if (std::optional<JournalRecord> record = RepairedRecord(bytes, at, entryEnd)) {
        contents.damage.push_back({at, entryEnd - at, contents.records.size(), 0, 1});
        contents.records.push_back(std::move(*record));
      } else if (bytes[at] == static_cast<char>(kJournalRecordTag) && end + 1 >= entryEnd) {
        contents.damage.push_back({at, end - at, contents.records.size(), 1, 0});
      }
    }
  }
  // A record with its mark takes this many bytes, as the whole ones read show.
  std::size_t typical = kEntryHeadLength + 42 + kCrcLength + kMarkLength;
  if (!contents.records.empty()) {
    std::size_t payloads = 0;
    for (const JournalRecord& record : contents.records) payloads += record.bytes.size();
    typical = kEntryHeadLength + payloads / contents.records.size() + kCrcLength + kMarkLength;
  }
  for (JournalDamage& d : contents.damage) {
    if (d.records == kRecordsToEstimate) d.records = RecordsIn(bytes, d.offset, d.offset + d.length, typical);
  }
  // The writer marks each record before it takes the next, so a record
  // with a record behind it was acknowledged even if damage took its mark.
  for (std::size_t i = 0; i + 1 < contents.records.size(); ++i) contents.records[i].acknowledged = true;
  return contents;
}

std::string JournalDamageText(std::string_view path, const JournalContents& contents) {
  if (contents.damage.empty()) return {};
  std::string text = "接收记录文件 " + std::string(path) + " 有 " + std::to_string(contents.damage.size()) +
                     " 处损坏，已跳过：";
  for (std::size_t i = 0; i < contents.damage.size(); ++i) {
    const JournalDamage& d = contents.damage[i];
    if (i > 0) text += "；";
    text += "第 " + std::to_string(d.recordsBefore) + " 条记录之后（第 " + std::to_string(d.offset) +
            " 字节起的 " + std::to_string(d.length) + " 字节）";
    if (d.repaired > 0) {
      text += "，其中的 " + std::to_string(d.repaired) + " 条记录内容完好，已恢复";
    } else {
      text += d.records == 0 ? "，没有丢失记录" : "，跳过了约 " + std::to_string(d.records) + " 条记录";
    }
  }
  text += "。损坏前后完好的记录都已恢复；保存恢复的记录之前，这个文件一直保留。";
  return text;
}

std::vector<JournalRecord> RecordsToRestore(const JournalContents& contents,
                                            std::string_view currentBootId) {
  const bool sameBoot = !currentBootId.empty() && currentBootId == contents.bootId;
  std::vector<JournalRecord> out;
  for (const JournalRecord& record : contents.records) {
    if (!sameBoot || record.acknowledged) out.push_back(record);
  }
  return out;
}

std::string CurrentBootId() { return platform::BootId(); }

// ---- where journals live -------------------------------------------------------

std::string ReceiveJournalFolder() {
  const std::string state = platform::UserStateFolder();
  return state.empty() ? std::string() : platform::JoinPath(state, "ostrel-com");
}

std::string NewJournalFileName(std::int64_t startedAt) {
  const std::time_t t = static_cast<std::time_t>(startedAt);
  const std::tm utc = platform::UtcTime(t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::random_device random;
  char tail[16];
  std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
  std::string name = "receive-";
  name += stamp;
  name += '-';
  name += std::to_string(platform::ProcessId());
  name += '-';
  name += tail;
  name += kJournalExtension;
  return name;
}

// ---- one journal -----------------------------------------------------------------

ReceiveJournal::ReceiveJournal(std::string folder) : folder_(std::move(folder)) {}

ReceiveJournal::~ReceiveJournal() {
  UnmapFile();
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// The file's length for `used` bytes: whole stretches.
std::uint64_t StretchesFor(std::uint64_t used) {
  return (used + kRoomStretch - 1) / kRoomStretch * kRoomStretch;
}

}  // namespace

void ReceiveJournal::Create(std::string_view firstEntry) {
  if (folder_.empty()) throw FileError("~/.local/state/ostrel-com", "HOME is not set", true);
  std::error_code ec;
  std::filesystem::create_directories(platform::PathFromString(folder_), ec);
  if (ec) throw FileError(folder_, ec.message(), true);
  const std::int64_t startedAt = static_cast<std::int64_t>(std::time(nullptr));
  const std::string path = platform::JoinPath(folder_, NewJournalFileName(startedAt));
  // Written under a name no search looks at, and renamed whole and locked,
  // so a search never meets a journal that is being created.
  const std::string fresh = path + ".new";
  // Read and write: the marks go through a shared map of the file.
  const int fd = platform::CreateNewFile(fresh);
  if (fd < 0) throw FileError(fresh, ErrnoText(errno), true);
  // Header, first record and room in one write and one flush.
  std::string start = EncodeJournalHeader(startedAt, CurrentBootId());
  start += firstEntry;
  const std::size_t used = start.size();
  start.resize(static_cast<std::size_t>(StretchesFor(used + kMarkLength)), '\0');
  int err = platform::TryLockExclusive(fd) ? 0 : errno;
  if (err == 0) err = WriteAll(fd, start);
  if (err == 0) err = SyncData(fd);
  if (err == 0) err = platform::RenameReplacing(fresh, path);
  if (err != 0) {
    ::close(fd);
    platform::RemoveFile(fresh);
    throw FileError(path, ErrnoText(err), true);
  }
  SyncFolder(folder_);
  fd_ = fd;
  path_ = path;
  end_ = used;
  size_ = start.size();
  MapFile();
}

int ReceiveJournal::Grow(std::uint64_t minimum) {
  const std::uint64_t size = StretchesFor(minimum);
  const int err = WriteAllAt(fd_, std::string(static_cast<std::size_t>(size - size_), '\0'), size_);
  if (err != 0) return err;
  size_ = size;
  MapFile();
  return 0;
}

void ReceiveJournal::MapFile() {
  UnmapFile();
  char* map = platform::MapShared(fd_, static_cast<std::size_t>(size_));
  // Without a map the marks are written with a system call instead.
  if (map == nullptr) return;
  map_ = map;
  mapLength_ = static_cast<std::size_t>(size_);
}

void ReceiveJournal::UnmapFile() noexcept {
  platform::Unmap(map_, mapLength_);
  map_ = nullptr;
  mapLength_ = 0;
}

void ReceiveJournal::Append(std::uint8_t kind, std::string_view bytes) {
  if (failed_) throw FileError(path_.empty() ? folder_ : path_, failure_, true);
  const std::string entry = EncodeJournalRecord(kind, bytes);
  if (fd_ < 0) {
    try {
      Create(entry);
    } catch (const FileError& error) {
      failed_ = true;
      failure_ = error.Reason();
      throw;
    }
    markDue_ = true;
    return;
  }
  // The record and room for its mark, written over room the disk already
  // holds; the flush then only has to flush data. A file grown for it is
  // flushed by the same flush, new size and all.
  int err = 0;
  if (end_ + entry.size() + kMarkLength > size_) err = Grow(end_ + entry.size() + kMarkLength);
  if (err == 0) err = WriteAllAt(fd_, entry, end_);
  if (err == 0) err = SyncData(fd_);
  if (err != 0) {
    failed_ = true;
    failure_ = ErrnoText(err);
    throw FileError(path_, failure_, true);
  }
  end_ += entry.size();
  markDue_ = true;
}

void ReceiveJournal::MarkAcknowledged() noexcept {
  if (failed_ || fd_ < 0 || !markDue_) return;
  // Not flushed: within this boot a kill loses nothing written, and after a
  // reboot every whole record counts anyway. The next record's flush takes
  // it along.
  static const std::string mark = EncodeJournalAcknowledged();
  if (map_ != nullptr && end_ + mark.size() <= mapLength_) {
    std::memcpy(map_ + end_, mark.data(), mark.size());
  } else if (const int err = WriteAllAt(fd_, mark, end_); err != 0) {
    failed_ = true;
    failure_ = ErrnoText(err);
    return;
  }
  end_ += mark.size();
  markDue_ = false;
}

void ReceiveJournal::Remove() {
  if (fd_ < 0) return;
  UnmapFile();
  if (!contents_.damage.empty()) {
    // A damaged journal may hold more than was read back from it: it is
    // kept, under a name no search for unfinished receives looks at.
    keptAs_ = path_ + std::string(kDamagedJournalSuffix);
    if (platform::RenameReplacing(path_, keptAs_) != 0) keptAs_ = path_;
  } else {
    platform::RemoveFile(path_);
  }
  ::close(fd_);
  fd_ = -1;
  SyncFolder(FolderOf(path_));
}

std::unique_ptr<ReceiveJournal> ReceiveJournal::OpenUnfinished(const std::string& path,
                                                               JournalReadProblem* problem) {
  if (problem != nullptr) *problem = JournalReadProblem::None;
  // Only a regular file under its own name: a link may lead anywhere, and
  // a pipe or a device would make the reading wait or never end.
  const int fd = platform::OpenRegularFileForReading(path);
  if (fd < 0) {
    if (problem != nullptr && errno != ENOENT) *problem = JournalReadProblem::NotARegularFile;
    return nullptr;
  }
  auto fail = [fd]() -> std::unique_ptr<ReceiveJournal> {
    ::close(fd);
    return nullptr;
  };
  if (!platform::TryLockExclusive(fd)) return fail();
  // The program that held it may have deleted it between the open and the
  // lock: only the file still under its name counts.
  const auto opened = platform::IdentityOf(fd);
  if (!opened || opened != platform::IdentityOf(path)) return fail();
  std::error_code sizeError;
  if (std::filesystem::file_size(platform::PathFromString(path), sizeError) > kMaxJournalBytes && !sizeError) {
    if (problem != nullptr) *problem = JournalReadProblem::TooLarge;
    return fail();
  }
  std::string bytes;
  char buffer[65536];
  while (true) {
    const long n = platform::ReadSome(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxJournalBytes) {
      if (problem != nullptr) *problem = JournalReadProblem::TooLarge;
      return fail();
    }
  }
  std::optional<JournalContents> contents = ParseReceiveJournal(bytes, problem);
  if (!contents) return fail();
  auto journal = std::make_unique<ReceiveJournal>(FolderOf(path));
  journal->path_ = path;
  journal->fd_ = fd;
  journal->contents_ = std::move(*contents);
  // Nothing more is written to a journal from an earlier receive.
  journal->failed_ = true;
  journal->failure_ = "restored journal";
  return journal;
}

std::vector<UnfinishedJournal> FindUnfinishedJournals(const std::string& folder) {
  std::vector<UnfinishedJournal> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(platform::PathFromString(folder), ec);
  if (ec) return found;
  const std::string bootId = CurrentBootId();
  for (const auto& entry : it) {
    const std::string name = platform::PathToString(entry.path().filename());
    if (name.size() <= kJournalExtension.size() ||
        name.compare(name.size() - kJournalExtension.size(), kJournalExtension.size(),
                     kJournalExtension) != 0) {
      continue;
    }
    const std::unique_ptr<ReceiveJournal> journal = ReceiveJournal::OpenUnfinished(platform::PathToString(entry.path()));
    if (!journal) continue;
    const std::size_t records = RecordsToRestore(journal->Contents(), bootId).size();
    if (records == 0) {
      // Nothing to give back; but damage may have taken it, and then the
      // file is all that is left of those records.
      if (journal->Contents().damage.empty()) journal->Remove();
      continue;
    }
    found.push_back({journal->Path(), journal->Contents().startedAt, records});
  }
  std::sort(found.begin(), found.end(), [](const UnfinishedJournal& a, const UnfinishedJournal& b) {
    return a.startedAt != b.startedAt ? a.startedAt > b.startedAt : a.path > b.path;
  });
  return found;
}

std::vector<UnreadableJournal> FindUnreadableJournals(const std::string& folder) {
  std::vector<UnreadableJournal> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return found;
  const std::string bootId = CurrentBootId();
  for (const auto& entry : it) {
    const std::string path = platform::PathToString(entry.path());
    if (!path.ends_with(kJournalExtension)) continue;
    JournalReadProblem problem = JournalReadProblem::None;
    const std::unique_ptr<ReceiveJournal> journal = ReceiveJournal::OpenUnfinished(path, &problem);
    switch (problem) {
      case JournalReadProblem::NewerVersion:
        found.push_back({path, "由更新版本的程序写入，本程序读不了；请用新版本恢复"});
        continue;
      case JournalReadProblem::BadHeader:
        found.push_back({path, "文件头损坏，或不是接收记录文件"});
        continue;
      case JournalReadProblem::NotARegularFile:
        found.push_back({path, "不是普通文件（链接、管道或设备），没有打开"});
        continue;
      case JournalReadProblem::TooLarge:
        found.push_back({path, "大于 " + std::to_string(kMaxJournalBytes >> 20) + " MiB，不是本程序写的接收记录"});
        continue;
      case JournalReadProblem::None:
        break;
    }
    if (journal && !journal->Contents().damage.empty() &&
        RecordsToRestore(journal->Contents(), bootId).empty()) {
      std::string reason = "损坏，没有完好的记录可以恢复（";
      for (const JournalDamage& d : journal->Contents().damage) {
        if (d.offset != journal->Contents().damage.front().offset) reason += "；";
        reason += "第 " + std::to_string(d.offset) + " 字节起的 " + std::to_string(d.length) + " 字节";
      }
      found.push_back({path, reason + "）"});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const UnreadableJournal& a, const UnreadableJournal& b) { return a.path < b.path; });
  return found;
}

void FinishReceiveJournal(Job& job, const std::string& savedPath) {
  if (!job.Journal) return;
  if (!savedPath.empty()) {
    // The saved file replaces the journal: make sure it is on the disk (the
    // writer flushed the file; its new name lives in the folder).
    platform::SyncFileAt(savedPath);
    SyncFolder(FolderOf(savedPath));
  }
  job.Journal->Remove();
  job.Journal.reset();
}

void ReleaseReceiveJournal(Job& job) { job.Journal.reset(); }

}  // namespace ostrel
