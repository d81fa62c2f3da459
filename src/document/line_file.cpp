#include "document/line_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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

void WriteInPlace(const std::string& path, std::string_view bytes) {
  const SigpipeHeld held;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw FileError(path, ErrnoText(errno), true);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw FileError(path, ErrnoText(err), true);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw FileError(path, ErrnoText(errno), true);
}

}  // namespace

FileError::FileError(std::string path, std::string reason, bool writing)
    : std::runtime_error(Describe(path, reason, writing)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes.substr(start, i - start));
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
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
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw FileError(path, ErrnoText(EISDIR), false);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, ErrnoText(errno), false);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(path, ErrnoText(errno), false);
  return bytes;
}

void WriteFileSafely(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code ec;
  const auto status = fs::status(target, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or pipe cannot be replaced by a rename; write into it.
    WriteInPlace(path, bytes);
    return;
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string temp_name = ".";
  temp_name += target.filename().string();
  temp_name += ".XXXXXX";
  std::string tmpl = (folder / temp_name).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) throw FileError(path, ErrnoText(errno), true);

  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    throw FileError(path, ErrnoText(err), true);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) fail(errno);
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones for the user's umask rather than mkstemp's 0600.
  struct stat old_stat {};
  if (::stat(path.c_str(), &old_stat) == 0) {
    ::fchmod(fd, old_stat.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    throw FileError(path, ErrnoText(err), true);
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    throw FileError(path, ErrnoText(err), true);
  }
}

std::vector<std::string> ReadLineFile(const std::string& path) {
  return SplitLines(ReadFileBytes(path));
}

void WriteLineFile(const std::string& path, const std::vector<std::string>& lines) {
  WriteFileSafely(path, JoinLinesCrLf(lines));
}

}  // namespace ostrel
