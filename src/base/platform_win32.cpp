// The platform seam on Windows (platform.h). Paths are UTF-8 in the program
// and UTF-16 at every call of the system; files are opened with CreateFileW,
// sharing reading, writing and deleting with every other program (as a POSIX
// system lets them), and handed to the C runtime as binary descriptors.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <random>

#include "base/line_file.h"
#include "base/platform.h"
#include "base/win32_text.h"

namespace ostrel::platform {

namespace fs = std::filesystem;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// TryLockExclusive's lock is on a byte far past the end of any file:
// Windows' locks keep others from reading and writing the bytes they cover,
// while this one must only be seen by those who ask for it, as flock's is.
constexpr DWORD kLockOffset = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

using win32::Utf8;
using win32::Wide;

// The errno that says the same as a Win32 error, for the program's own
// checks and its words (ErrorText).
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoOf(::GetLastError()); }

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A CreateFileW handle as a binary C runtime descriptor; -1 and errno.
int Descriptor(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) {
    errno = LastErrno();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

HANDLE Create(const std::string& path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return ::CreateFileW(Wide(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring Variable(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value == nullptr ? std::wstring() : std::wstring(value);
}

// A folder from %name%, else `fallback` under the user's profile folder.
std::string KnownFolder(const wchar_t* name, const wchar_t* fallback) {
  std::wstring folder = Variable(name);
  if (folder.empty()) {
    const std::wstring profile = Variable(L"USERPROFILE");
    if (profile.empty()) return {};
    folder = profile + L"\\" + fallback;
  }
  return Utf8(folder);
}

std::wstring Folded(const fs::path& path) {
  std::wstring text = path.lexically_normal().wstring();
  while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  if (!text.empty()) ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

// ---- paths ---------------------------------------------------------------------

fs::path PathFromString(std::string_view path) { return fs::path(Wide(path)); }

std::string PathToString(const fs::path& path) { return Utf8(path.native()); }

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (!joined.empty() && !IsPathSeparator(joined.back())) joined += '\\';
  joined += name;
  return joined;
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// ---- files -----------------------------------------------------------------------

int OpenForReading(const std::string& path) {
  const HANDLE handle = Create(path, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED && IsFolder(path)) {
    errno = EISDIR;
    return -1;
  }
  return Descriptor(handle, _O_RDONLY);
}

int OpenRegularFileForReading(const std::string& path) {
  // The reparse point itself, not what it leads to, so that a link is seen.
  const HANDLE handle = Create(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return Descriptor(handle, _O_RDONLY);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(handle, &info) != 0 &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (!regular) {
    ::CloseHandle(handle);
    errno = EINVAL;
    return -1;
  }
  return Descriptor(handle, _O_RDONLY);
}

int OpenForWriting(const std::string& path) {
  return Descriptor(Create(path, GENERIC_WRITE, OPEN_EXISTING), _O_WRONLY);
}

int CreateNewFile(const std::string& path) {
  return Descriptor(Create(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW), _O_RDWR);
}

int CreateTempFile(std::string& pattern) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) {
      pattern[i] = kLetters[random() % kLetters.size()];
    }
    const HANDLE handle = Create(pattern, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE &&
        (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
      continue;
    }
    return Descriptor(handle, _O_RDWR);
  }
  errno = EEXIST;
  return -1;
}

long ReadSome(int fd, char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (::ReadFile(HandleOf(fd), buffer, want, &got, nullptr)) return static_cast<long>(got);
  const DWORD error = ::GetLastError();
  // The writer of a pipe closed it: its end, as a file's end.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_PIPE_NOT_CONNECTED) return 0;
  errno = ErrnoOf(error);
  return -1;
}

int WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
  const HANDLE handle = HandleOf(fd);
  std::size_t written = 0;
  while (written < bytes.size()) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + written;
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD done = 0;
    if (!::WriteFile(handle, bytes.data() + written, piece, &done, &at)) return LastErrno();
    written += done;
  }
  return 0;
}

int WriteToPipeOrDevice(int fd, std::string_view bytes) { return WriteAll(fd, bytes); }

int SyncData(int fd) { return SyncFile(fd); }

int SyncFile(int fd) {
  if (::FlushFileBuffers(HandleOf(fd))) return 0;
  const DWORD error = ::GetLastError();
  // A console, a pipe or a device has nothing to flush to a disk.
  if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return EINVAL;
  return ErrnoOf(error);
}

void SyncFileAt(const std::string& path) {
  const HANDLE handle = Create(path, GENERIC_WRITE, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(handle);
  ::CloseHandle(handle);
}

// NTFS keeps its folders in its own journal, and a renamed file is made
// durable by the write-through rename (RenameReplacing); a folder cannot be
// flushed without administrator rights.
void SyncFolder(const std::string&) {}

// A new file takes the permissions of its folder, as the file it replaces
// did.
void CopyPermissions(int, const std::string&) {
  // The new file takes its folder's access list, as a file saved there by
  // any program does; a replaced file's read-only attribute refused the
  // write before it began (ReadOnlyReason).
}

std::optional<std::string> ReadOnlyReason(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return std::nullopt;
  }
  return std::string("文件是只读的（只读属性），没有改动它。要替换它，请先去掉它的只读属性");
}

std::size_t MaxNameLength(const std::string&) { return 255; }

void RemoveIfUnlocked(const std::string& path) {
  const HANDLE handle = Create(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  OVERLAPPED at{};
  at.Offset = kLockOffset;
  at.OffsetHigh = kLockOffsetHigh;
  const bool stale = ::GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                     ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
  ::CloseHandle(handle);
  if (stale) ::DeleteFileW(Wide(path).c_str());
}


int RenameReplacing(const std::string& from, const std::string& to) {
  // A read-only file is the user's word that it must not change; Windows
  // refuses to replace it, and so does this, whatever the file system lets
  // through (Wine's lets it).
  const DWORD attributes = ::GetFileAttributesW(Wide(to).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
  // The C runtime's rename will not replace an existing file.
  if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return LastErrno();
}

int RemoveFile(const std::string& path) { return ::DeleteFileW(Wide(path).c_str()) ? 0 : LastErrno(); }

bool TryLockExclusive(int fd) {
  OVERLAPPED at{};
  at.Offset = kLockOffset;
  at.OffsetHigh = kLockOffsetHigh;
  return ::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

char* MapShared(int fd, std::size_t length) {
  const std::uint64_t size = length;
  const HANDLE mapping = ::CreateFileMappingW(HandleOf(fd), nullptr, PAGE_READWRITE,
                                             static_cast<DWORD>(size >> 32),
                                             static_cast<DWORD>(size & 0xFFFFFFFFu), nullptr);
  if (mapping == nullptr) return nullptr;
  void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, length);
  // The view keeps the mapping for as long as it lives.
  ::CloseHandle(mapping);
  return static_cast<char*>(view);
}

void Unmap(char* map, std::size_t) {
  if (map != nullptr) ::UnmapViewOfFile(map);
}

namespace {

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd) { return IdentityOfHandle(HandleOf(fd)); }

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const HANDLE handle = Create(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto identity = IdentityOfHandle(handle);
  ::CloseHandle(handle);
  return identity;
}

bool FolderWritable(const std::string& folder) {
  // The folder's access list decides, and only a try tells it: the
  // read-only attribute of a folder means nothing to Windows.
  if (folder.empty()) return false;
  const std::string probe =
      JoinPath(folder, ".ostrel-write-check-" + std::to_string(::GetCurrentProcessId()));
  const HANDLE handle = Create(probe, GENERIC_WRITE, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_EXISTS;
  ::CloseHandle(handle);
  return true;
}

bool IsSystemProgramFolder(const std::string& folder) {
  if (folder.empty()) return false;
  const std::wstring path = Folded(PathFromString(folder));
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot"}) {
    const std::wstring value = Variable(name);
    if (value.empty()) continue;
    const std::wstring system = Folded(fs::path(value));
    if (path == system || (path.size() > system.size() && path.compare(0, system.size(), system) == 0 &&
                           path[system.size()] == L'\\')) {
      return true;
    }
  }
  return false;
}

std::string ErrorText(int err) {
  // The words the Linux build gives, where the C runtime's differ.
  switch (err) {
    case EBUSY: return "Device or resource busy";
    case ENOTEMPTY: return "Directory not empty";
    default: return std::strerror(err);
  }
}

// ---- places ------------------------------------------------------------------------

std::string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string UserConfigFolder() { return KnownFolder(L"APPDATA", L"AppData\\Roaming"); }

std::string UserStateFolder() { return KnownFolder(L"LOCALAPPDATA", L"AppData\\Local"); }

std::string WorkingFolder() {
  const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring buffer(n, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(n, buffer.data());
  buffer.resize(got);
  return Utf8(buffer);
}

// ---- the process and the system -------------------------------------------------

std::string BootId() {
  // The system's boot time, as its kernel keeps it. Windows moves it by the
  // step when the clock is set, so a clock changed by more than a second
  // makes this boot look like another: a restore then brings back every
  // whole record, the safe side.
  struct TimeOfDay {
    LARGE_INTEGER bootTime;
    LARGE_INTEGER currentTime;
    LARGE_INTEGER timeZoneBias;
    ULONG timeZoneId;
    ULONG reserved;
    ULONGLONG bootTimeBias;
    ULONGLONG sleepTimeBias;
  };
  using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return {};
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQuerySystemInformation")));
  if (query == nullptr) return {};
  TimeOfDay time{};
  constexpr int kSystemTimeOfDayInformation = 3;
  if (query(kSystemTimeOfDayInformation, &time, sizeof time, nullptr) < 0) return {};
  return "boot-" + std::to_string(time.bootTime.QuadPart / 10000000);
}

int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

std::tm UtcTime(std::time_t t) {
  std::tm out{};
  ::gmtime_s(&out, &t);
  return out;
}

std::tm LocalTime(std::time_t t) {
  std::tm out{};
  ::localtime_s(&out, &t);
  return out;
}

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  ::_wputenv_s(Wide(name).c_str(), value ? Wide(*value).c_str() : L"");
}

}  // namespace ostrel::platform
