#include "base/line_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "base/progress.h"

namespace ostrel {

namespace {

std::string Describe(const std::string& path, const std::string& reason, bool writing) {
  return std::string(writing ? "无法写入文件 \"" : "无法读取文件 \"") + path + "\": " + reason;
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string TooLargeText() {
  return ErrnoText(EFBIG) + " (more than " + std::to_string(kMaxReadBytes >> 20) + " MiB)";
}

// Holds SIGPIPE back from the calling thread while it writes into a pipe or
// device: a reader that went away must end the write with EPIPE (reported
// like any failed write), not end the program and the job it holds. A
// SIGPIPE the write raised is taken off again before the mask is restored.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
      const timespec zero{};
      while (sigtimedwait(&pipe_, nullptr, &zero) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool wasPending_ = false;
};

// Reads from `fd` into `buffer` from `have` on until `buffer` is full or the
// file ends; returns 0 or the errno of the failure.
int ReadInto(int fd, std::string& buffer, std::size_t& have) {
  while (have < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  return 0;
}

// ---- what the safe writer asks of the system ----------------------------------
// Kept in these few functions, the only ones here that know POSIX names.

// The file a path finally names, following symbolic links (relative ones
// from the link's own folder). A path that names nothing (a new file, or a
// link to one) is its own answer. `err` is set for a link loop.
std::string FinalTarget(const std::string& path, int& err) {
  namespace fs = std::filesystem;
  std::string at = path;
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return at;
    link.resize(static_cast<std::size_t>(n));
    at = fs::path(link).is_absolute() ? link : (fs::path(at).parent_path() / link).string();
  }
  err = ELOOP;
  return path;
}

// The permission bits of an existing file that may not be written: no
// write bit at all (which even root, who may write anything, is held to, as
// editors hold their users), or one the user has no right to write.
std::optional<unsigned> ReadOnlyMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const bool readOnly = (st.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
  if (!readOnly) return std::nullopt;
  return static_cast<unsigned>(st.st_mode & 07777);
}

std::string ReadOnlyText(unsigned mode) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", mode);
  return std::string("文件是只读的（权限 ") + octal + "），没有改动它。要替换它，请先给它写权限";
}

// The temporary files of a target are "." + its name + kTempMark + six
// random characters, in its folder. The name is cut where the whole would
// pass the folder's limit on a name's length.
constexpr std::string_view kTempMark = ".ostrel-";
constexpr std::size_t kTempRandom = 6;

std::string TempPrefix(const std::string& folder, const std::string& name) {
  long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (max <= 0) max = 255;
  const std::size_t room = static_cast<std::size_t>(max) - 1 - kTempMark.size() - kTempRandom;
  return "." + name.substr(0, std::min(name.size(), room)) + std::string(kTempMark);
}

// A new temporary file `prefix` + six random characters, locked for as long
// as this process holds it open (so a later writer can tell it from one a
// killed write left). Returns the descriptor, or -1 with `err` set.
int CreateLockedTemp(const std::string& prefix, std::string& path, int& err) {
  for (int tries = 0; tries < 10; ++tries) {
    std::string name = prefix + std::string(kTempRandom, 'X');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
      err = errno;
      return -1;
    }
    // Locked, and still under its name: a writer that cleaned up stale
    // files in the instant before the lock may have taken it away.
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::stat(name.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
      path = std::move(name);
      return fd;
    }
    ::close(fd);
  }
  err = EEXIST;
  return -1;
}

// Removes the temporary files of `prefix` in `folder` that no writer holds:
// those a write that was killed left behind.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempRandom || !name.starts_with(prefix)) continue;
    const std::string path = folder + "/" + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Gives the new file the owner, group and permissions of the file it
// replaces, as far as the user may set them (only root may give a file to
// someone else; a group the user belongs to is kept); a new file gets the
// usual permissions for the user's umask rather than mkstemp's 0600.
void KeepOwnerAndMode(int fd, const std::string& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
}

}  // namespace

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    ssize_t n;
    do {
      n = ::read(fd, probe, sizeof probe);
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

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(path_, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or pipe cannot be replaced by a rename; write into it.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) throw FileError(path_, ErrnoText(errno), true);
    return;
  }
  // A link is followed: the file it names is replaced, the link stays.
  int err = 0;
  target_ = FinalTarget(path_, err);
  if (err != 0) throw FileError(path_, ErrnoText(err), true);
  if (const std::optional<unsigned> mode = ReadOnlyMode(target_)) {
    throw FileError(path_, ReadOnlyText(*mode), true);
  }
  fs::path folder = fs::path(target_).parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = TempPrefix(folder.string(), fs::path(target_).filename().string());
  RemoveStaleTemps(folder.string(), prefix);
  fd_ = CreateLockedTemp((folder / prefix).string(), temp_, err);
  if (fd_ < 0) throw FileError(path_, ErrnoText(err), true);
}

SafeFileWriter::~SafeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void SafeFileWriter::Fail(int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  throw FileError(path_, ErrnoText(err), true);
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(path_, ErrnoText(EBADF), true);
  int err = 0;
  if (temp_.empty()) {
    const SigpipeHeld held;
    err = WriteAll(fd_, bytes);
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
  if (::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
  KeepOwnerAndMode(fd_, target_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  temp_.clear();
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
