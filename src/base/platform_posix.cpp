// The platform seam on Linux and other POSIX systems (platform.h).
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/line_file.h"
#include "base/platform.h"

#ifndef OSTREL_INSTALL_BINDIR
#define OSTREL_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace ostrel::platform {

namespace fs = std::filesystem;

namespace {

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

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// The value of an environment variable when it is an absolute path.
const char* AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

// ---- paths ---------------------------------------------------------------------

fs::path PathFromString(std::string_view path) { return fs::path(path); }

std::string PathToString(const fs::path& path) { return path.string(); }

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  joined += '/';
  joined += name;
  return joined;
}

bool IsPathSeparator(char c) { return c == '/'; }

// ---- files -----------------------------------------------------------------------

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int OpenRegularFileForReading(const std::string& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads of a regular file never wait; the flag is dropped all the same.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

int CreateNewFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

int CreateTempFile(std::string& pattern) { return ::mkstemp(pattern.data()); }

long ReadSome(int fd, char* buffer, std::size_t size) {
  return static_cast<long>(::read(fd, buffer, size));
}

int WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                               static_cast<off_t>(offset + written));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteToPipeOrDevice(int fd, std::string_view bytes) {
  const SigpipeHeld held;
  return WriteAll(fd, bytes);
}

int SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int SyncFile(int fd) { return ::fsync(fd) != 0 ? errno : 0; }

void SyncFileAt(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

void CopyPermissions(int fd, const std::string& replaced) {
  // Only root may give a file to someone else; a group the user belongs to
  // is kept. A new file gets the usual permissions for the user's umask
  // rather than mkstemp's 0600.
  struct stat old {};
  if (::stat(replaced.c_str(), &old) == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
}

std::optional<std::string> ReadOnlyReason(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const bool readOnly = (st.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
  if (!readOnly) return std::nullopt;
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return std::string("文件是只读的（权限 ") + octal + "），没有改动它。要替换它，请先给它写权限";
}

std::size_t MaxNameLength(const std::string& folder) {
  const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<std::size_t>(max) : 255;
}

void RemoveIfUnlocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

int RenameReplacing(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) != 0 ? errno : 0; }

bool TryLockExclusive(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

char* MapShared(int fd, std::size_t length) {
  void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return map == MAP_FAILED ? nullptr : static_cast<char*>(map);
}

void Unmap(char* map, std::size_t length) {
  if (map != nullptr) ::munmap(map, length);
}

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool FolderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

bool IsSystemProgramFolder(const std::string& folder) {
  static constexpr std::array<const char*, 3> kSystemFolders{OSTREL_INSTALL_BINDIR, "/usr/bin",
                                                             "/usr/local/bin"};
  for (const char* system : kSystemFolders) {
    if (SameFolder(folder, system)) return true;
  }
  return false;
}

std::string ErrorText(int err) { return std::strerror(err); }

// ---- places ------------------------------------------------------------------------

std::string ExecutablePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string UserConfigFolder() {
  if (const char* xdg = AbsoluteVariable("XDG_CONFIG_HOME")) return xdg;
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return (fs::path(home) / ".config").string();
}

std::string UserStateFolder() {
  if (const char* state = AbsoluteVariable("XDG_STATE_HOME")) return state;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/state";
}

std::string WorkingFolder() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

// ---- the process and the system -------------------------------------------------

std::string BootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

int ProcessId() { return static_cast<int>(::getpid()); }

std::tm UtcTime(std::time_t t) {
  std::tm out{};
  ::gmtime_r(&t, &out);
  return out;
}

std::tm LocalTime(std::time_t t) {
  std::tm out{};
  ::localtime_r(&t, &out);
  return out;
}

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace ostrel::platform
