#include "base/line_file.h"

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "base/platform.h"
#include "base/progress.h"

namespace ostrel {

namespace {

std::string Describe(const std::string& path, const std::string& reason, bool writing) {
  return std::string(writing ? "无法写入文件 \"" : "无法读取文件 \"") + path + "\": " + reason;
}

std::string ErrnoText(int err) { return platform::ErrorText(err); }

std::string TooLargeText() { return TooLargeReason(); }

// Reads from `fd` into `buffer` from `have` on until `buffer` is full or the
// file ends; returns 0 or the errno of the failure.
int ReadInto(int fd, std::string& buffer, std::size_t& have) {
  while (have < buffer.size()) {
    const long n = platform::ReadSome(fd, buffer.data() + have, buffer.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  return 0;
}

// ---- the safe writer's temporary files and target -------------------------------

// The file a path finally names, following symbolic links (relative ones
// from the link's own folder). A path that names nothing (a new file, or a
// link to one) is its own answer. `err` is set for a link loop.
std::string FinalTarget(const std::string& path, int& err) {
  namespace fs = std::filesystem;
  fs::path at = platform::PathFromString(path);
  for (int links = 0; links < 40; ++links) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return platform::PathToString(at);
    const fs::path link = fs::read_symlink(at, ec);
    if (ec) return platform::PathToString(at);
    at = link.is_absolute() ? link : at.parent_path() / link;
  }
  err = ELOOP;
  return path;
}

// The temporary files of a target are "." + its name + kTempMark + six
// random characters, in its folder. The name is cut where the whole would
// pass the folder's limit on a name's length, never inside a UTF-8
// character (Windows could not turn the rest into its own names).
constexpr std::string_view kTempMark = ".ostrel-";
constexpr std::size_t kTempRandom = 6;

std::string TempPrefix(const std::string& folder, const std::string& name) {
  const std::size_t max = platform::MaxNameLength(folder);
  std::size_t room = max - 1 - kTempMark.size() - kTempRandom;
  if (room < name.size()) {
    while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80) --room;
  }
  return "." + name.substr(0, std::min(name.size(), room)) + std::string(kTempMark);
}

// A new temporary file `prefix` + six random characters, locked for as long
// as this process holds it open (so a later writer can tell it from one a
// killed write left). Returns the descriptor, or -1 with `err` set.
int CreateLockedTemp(const std::string& prefix, std::string& path, int& err) {
  for (int tries = 0; tries < 10; ++tries) {
    std::string name = prefix + std::string(kTempRandom, 'X');
    const int fd = platform::CreateTempFile(name);
    if (fd < 0) {
      err = errno;
      return -1;
    }
    // Locked, and still under its name: a writer that cleaned up stale
    // files in the instant before the lock may have taken it away.
    if (platform::TryLockExclusive(fd)) {
      const auto opened = platform::IdentityOf(fd);
      if (opened && opened == platform::IdentityOf(name)) {
        path = std::move(name);
        return fd;
      }
    }
    ::close(fd);
  }
  err = EEXIST;
  return -1;
}

// Removes the temporary files of `prefix` in `folder` that no writer holds:
// those a write that was killed left behind.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(platform::PathFromString(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = platform::PathToString(it->path().filename());
    if (name.size() != prefix.size() + kTempRandom || !name.starts_with(prefix)) continue;
    platform::RemoveIfUnlocked(platform::JoinPath(folder, name));
  }
}

}  // namespace

std::string TooLargeReason() {
  return ErrnoText(EFBIG) + " (more than " + std::to_string(kMaxReadBytes >> 20) + " MiB)";
}

int WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

FileError::FileError(std::string path, std::string reason, bool writing)
    : std::runtime_error(Describe(path, reason, writing)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

const char* FindLineEnd(const char* at, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: lines are tens of bytes long, and this search
  // is most of the work of splitting a file into lines.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - at >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int hits =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
    if (hits != 0) return at + __builtin_ctz(static_cast<unsigned>(hits));
    at += 16;
  }
#endif
  while (at != end && *at != '\r' && *at != '\n') ++at;
  return at;
}

std::size_t CountLines(std::string_view bytes) {
  std::size_t count = 0;
  ForEachLine(bytes, [&](std::string_view) { ++count; });
  return count;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  lines.reserve(CountLines(bytes));
  ForEachLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const auto& line : lines) total += line.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string ReadFileBytes(const std::string& path) {
  const int fd = platform::OpenForReading(path);
  if (fd < 0) throw FileError(path, ErrnoText(errno), false);
  auto fail = [&](int err) {
    ::close(fd);
    throw FileError(path, err == EFBIG ? TooLargeText() : ErrnoText(err), false);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  // A regular file is read whole in one go into a string of its size. A
  // pipe or device, or a file that grows while it is read, is read on in
  // pieces that double the string each time.
  std::string bytes;
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes) fail(EFBIG);
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  for (;;) {
    if (const int err = ReadInto(fd, bytes, have); err != 0) fail(err);
    if (have < bytes.size()) break;  // the file ended
    if (have > kMaxReadBytes) fail(EFBIG);
    // Full: find out whether more follows before making room for it.
    char probe[4096];
    long n;
    do {
      n = platform::ReadSome(fd, probe, sizeof probe);
    } while (n < 0 && errno == EINTR);
    if (n < 0) fail(errno);
    if (n == 0) break;
    bytes.resize(have);
    bytes.append(probe, static_cast<std::size_t>(n));
    have = bytes.size();
    bytes.resize(std::min(std::max<std::size_t>(2 * have, 65536), kMaxReadBytes + 1));
  }
  ::close(fd);
  bytes.resize(have);
  return bytes;
}

void ReadFileInPieces(const std::string& path, std::size_t pieceSize,
                      const std::function<void(std::string_view)>& take) {
  const int fd = platform::OpenForReading(path);
  if (fd < 0) throw FileError(path, ErrnoText(errno), false);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const auto fail = [&](int err) {
    throw FileError(path, err == EFBIG ? TooLargeText() : ErrnoText(err), false);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes) fail(EFBIG);
  std::string buffer(pieceSize, '\0');
  std::size_t total = 0;
  for (;;) {
    // A piece is filled whole unless the file ends in it.
    std::size_t have = 0;
    while (have < pieceSize) {
      const long n = platform::ReadSome(fd, buffer.data() + have, pieceSize - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) break;
      have += static_cast<std::size_t>(n);
    }
    total += have;
    if (total > kMaxReadBytes) fail(EFBIG);
    if (have > 0) take(std::string_view(buffer.data(), have));
    if (have < pieceSize) return;
  }
}

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(platform::PathFromString(path_), ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or pipe cannot be replaced by a rename; write into it.
    fd_ = platform::OpenForWriting(path_);
    if (fd_ < 0) throw FileError(path_, ErrnoText(errno), true);
    return;
  }
  // A link is followed: the file it names is replaced, the link stays.
  int err = 0;
  target_ = FinalTarget(path_, err);
  if (err != 0) throw FileError(path_, ErrnoText(err), true);
  if (const std::optional<std::string> why = platform::ReadOnlyReason(target_)) {
    throw FileError(path_, *why, true);
  }
  const fs::path target = platform::PathFromString(target_);
  const std::string folder =
      platform::PathToString(target.parent_path().empty() ? fs::path(".") : target.parent_path());
  const std::string prefix = TempPrefix(folder, platform::PathToString(target.filename()));
  RemoveStaleTemps(folder, prefix);
  fd_ = CreateLockedTemp(platform::JoinPath(folder, prefix), temp_, err);
  if (fd_ < 0) throw FileError(path_, ErrnoText(err), true);
}

SafeFileWriter::~SafeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) platform::RemoveFile(temp_);
}

void SafeFileWriter::Fail(int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) platform::RemoveFile(temp_);
  temp_.clear();
  throw FileError(path_, ErrnoText(err), true);
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(path_, ErrnoText(EBADF), true);
  int err = 0;
  if (temp_.empty()) {
    err = platform::WriteToPipeOrDevice(fd_, bytes);
  } else {
    err = WriteAll(fd_, bytes);
  }
  if (err != 0) Fail(err);
}

void SafeFileWriter::Commit() {
  if (fd_ < 0) throw FileError(path_, ErrnoText(EBADF), true);
  if (temp_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw FileError(path_, ErrnoText(errno), true);
    return;
  }
  Finish();
  Place();
}

void SafeFileWriter::Finish() {
  if (fd_ < 0 || temp_.empty()) throw FileError(path_, ErrnoText(EBADF), true);
  if (const int err = platform::SyncFile(fd_); err != 0 && err != EINVAL) Fail(err);
  platform::CopyPermissions(fd_, target_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

void SafeFileWriter::Place() {
  if (temp_.empty()) throw FileError(path_, ErrnoText(EBADF), true);
  if (const int err = platform::RenameReplacing(temp_, target_); err != 0) Fail(err);
  temp_.clear();
}

namespace {

// A second name for the existing file `target`, beside it under the name
// of its temporary files (so that one a killed write left is cleaned up
// like them); empty when the file system keeps no such names or there is
// no file.
std::string KeepOldFile(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path at = platform::PathFromString(target);
  std::error_code ec;
  if (!fs::is_regular_file(at, ec)) return {};
  const std::string folder =
      platform::PathToString(at.parent_path().empty() ? fs::path(".") : at.parent_path());
  const std::string prefix =
      platform::JoinPath(folder, TempPrefix(folder, platform::PathToString(at.filename())));
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int tries = 0; tries < 10; ++tries) {
    std::string name = prefix;
    for (std::size_t i = 0; i < kTempRandom; ++i)
      name += kLetters[random() % (sizeof kLetters - 1)];
    fs::create_hard_link(at, platform::PathFromString(name), ec);
    if (!ec) return name;
    if (ec != std::errc::file_exists) return {};
  }
  return {};
}

}  // namespace

void WriteFileSetSafely(const std::vector<FileBytes>& files,
                        const std::vector<std::string>& removed) {
  namespace fs = std::filesystem;
  for (const FileBytes& file : files) {
    std::error_code ec;
    const auto status = fs::status(platform::PathFromString(file.path), ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      throw FileError(
          file.path,
          fs::is_directory(status) ? ErrnoText(EISDIR) : "不是普通文件（是设备或管道），没有改动它",
          true);
    }
  }
  std::vector<std::unique_ptr<SafeFileWriter>> writers;
  writers.reserve(files.size());
  for (const FileBytes& file : files) {
    writers.push_back(std::make_unique<SafeFileWriter>(file.path));
    writers.back()->Write(file.bytes);
  }
  for (auto& writer : writers) writer->Finish();
  // Each old file keeps a second name until the whole set is in place.
  std::vector<std::string> kept(writers.size());
  std::vector<bool> existed(writers.size());
  auto dropKept = [&kept] {
    for (const std::string& name : kept) {
      if (!name.empty()) platform::RemoveFile(name);
    }
  };
  for (std::size_t i = 0; i < writers.size(); ++i) {
    existed[i] = platform::IdentityOf(writers[i]->Target()).has_value();
    kept[i] = KeepOldFile(writers[i]->Target());
    try {
      writers[i]->Place();
    } catch (const FileError&) {
      // Put back what was replaced; a member that was new goes again.
      for (std::size_t j = 0; j < i; ++j) {
        if (!kept[j].empty()) {
          if (platform::RenameReplacing(kept[j], writers[j]->Target()) == 0) kept[j].clear();
        } else if (!existed[j]) {
          platform::RemoveFile(writers[j]->Target());
        }
      }
      dropKept();
      throw;
    }
  }
  dropKept();
  for (const std::string& path : removed) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(platform::PathFromString(path), ec)))
      platform::RemoveFile(path);
  }
  if (!writers.empty()) {
    const fs::path first = platform::PathFromString(writers.front()->Target());
    platform::SyncFolder(
        platform::PathToString(first.parent_path().empty() ? fs::path(".") : first.parent_path()));
  }
}

void WriteFileSafely(const std::string& path, std::string_view bytes) {
  SafeFileWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

std::vector<std::string> ReadLineFile(const std::string& path) {
  return SplitLines(ReadFileBytes(path));
}

void WriteLineFile(const std::string& path, const std::vector<std::string>& lines) {
  WriteFileSafely(path, JoinLinesCrLf(lines));
}

namespace {
constexpr std::size_t kPiece = std::size_t{1} << 20;
}  // namespace

LineFileWriter::LineFileWriter(std::string path) : writer_(std::move(path)) { piece_.reserve(kPiece); }

void LineFileWriter::Line(std::string_view line) {
  if (piece_.size() + line.size() + 2 > kPiece && !piece_.empty()) {
    writer_.Write(piece_);
    piece_.clear();
  }
  if (line.size() + 2 > kPiece) {
    writer_.Write(line);  // a line longer than a piece goes straight out
    writer_.Write("\r\n");
    return;
  }
  AppendLineCrLf(piece_, line);
}

void LineFileWriter::Commit() {
  writer_.Write(piece_);
  piece_.clear();
  writer_.Commit();
}

void WriteLineFile(const std::string& path, const std::vector<std::string>& lines,
                   Progress* progress, std::string_view what) {
  if (!progress) {
    WriteLineFile(path, lines);
    return;
  }
  progress->Start(what, lines.size());
  SafeFileWriter writer(path);
  std::string piece;
  piece.reserve(kPiece);
  std::size_t done = 0;
  for (const std::string& line : lines) {
    AppendLineCrLf(piece, line);
    ++done;
    if (piece.size() >= kPiece) {
      writer.Write(piece);
      piece.clear();
    }
    progress->SetDone(done);
  }
  writer.Write(piece);
  progress->ThrowIfCancelled();
  writer.Commit();
}

void WriteLineFileFromBytes(const std::string& path, std::string_view bytes) {
  LineFileWriter writer(path);
  ForEachLine(bytes, [&](std::string_view line) { writer.Line(line); });
  writer.Commit();
}

}  // namespace ostrel
