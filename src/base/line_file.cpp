#include "base/line_file.h"

#include "base/progress.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ostrel {

namespace {

std::string Describe(const std::string& path, const std::string& reason, bool writing) {
  return std::string(writing ? "无法写入文件 \"" : "无法读取文件 \"") + path + "\": " + reason;
}

std::string ErrnoText(int err) { return std::strerror(err); }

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
    throw FileError(path, ErrnoText(err), false);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  // A regular file is read whole in one go into a string of its size. A
  // pipe or device, or a file that grows while it is read, is read on in
  // pieces that double the string each time.
  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  for (;;) {
    if (const int err = ReadInto(fd, bytes, have); err != 0) fail(err);
    if (have < bytes.size()) break;  // the file ended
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
    bytes.resize(std::max<std::size_t>(2 * have, 65536));
  }
  ::close(fd);
  bytes.resize(have);
  return bytes;
}

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
  namespace fs = std::filesystem;
  const fs::path target(path_);
  std::error_code ec;
  const auto status = fs::status(target, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or pipe cannot be replaced by a rename; write into it.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) throw FileError(path_, ErrnoText(errno), true);
    return;
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string temp_name = ".";
  temp_name += target.filename().string();
  temp_name += ".XXXXXX";
  std::string tmpl = (folder / temp_name).string();
  fd_ = ::mkstemp(tmpl.data());
  if (fd_ < 0) throw FileError(path_, ErrnoText(errno), true);
  temp_ = std::move(tmpl);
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
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones for the user's umask rather than mkstemp's 0600.
  struct stat old_stat {};
  if (::stat(path_.c_str(), &old_stat) == 0) {
    ::fchmod(fd_, old_stat.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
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

void WriteLineFile(const std::string& path, const std::vector<std::string>& lines,
                   Progress* progress, std::string_view what) {
  if (!progress) {
    WriteLineFile(path, lines);
    return;
  }
  constexpr std::size_t kPiece = std::size_t{1} << 20;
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
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  SafeFileWriter writer(path);
  std::string piece;
  piece.reserve(kPiece);
  ForEachLine(bytes, [&](std::string_view line) {
    if (piece.size() + line.size() + 2 > kPiece && !piece.empty()) {
      writer.Write(piece);
      piece.clear();
    }
    if (line.size() + 2 > kPiece) {
      writer.Write(line);  // a line longer than a piece goes straight out
      writer.Write("\r\n");
      return;
    }
    AppendLineCrLf(piece, line);
  });
  writer.Write(piece);
  writer.Commit();
}

}  // namespace ostrel
