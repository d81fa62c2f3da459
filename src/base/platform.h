#pragma once
// The one place where the operating system shows. Everything above it is
// portable C++20: the build compiles platform_posix.cpp on Linux and
// platform_win32.cpp on Windows, and no other file of the program asks which
// system it runs on.
//
// Paths are std::string throughout the program: on POSIX the bytes the file
// system holds, on Windows UTF-8 (turned into UTF-16 at every system call,
// never through the ANSI code page, which cannot hold every name).
//
// Files are C runtime descriptors (int), opened in binary mode and not
// inherited by programs started later. Functions that report a failure
// return 0 or an errno value (and set errno where they return -1);
// ErrorText gives the words for it.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::platform {

// ---- paths ---------------------------------------------------------------------

std::filesystem::path PathFromString(std::string_view path);
std::string PathToString(const std::filesystem::path& path);
// `folder` and `name` joined with the system's separator.
std::string JoinPath(const std::string& folder, std::string_view name);
// Whether the system takes `c` for the end of a folder's name in a path:
// '/' on POSIX; '\\', '/' and the drive's ':' on Windows.
bool IsPathSeparator(char c);

// ---- files -----------------------------------------------------------------------

// An existing file for reading (any other program may go on reading,
// writing, renaming or deleting it). -1 and errno on failure.
int OpenForReading(const std::string& path);
// The same for a file that must be a regular file under its own name: a
// symbolic link (or Windows reparse point), a pipe, a device or a folder
// is not opened (-1 and errno: ELOOP for a link on POSIX, else EINVAL),
// and opening never waits on a pipe that has no writer.
int OpenRegularFileForReading(const std::string& path);
// An existing device or pipe for writing, from its start. -1 and errno.
int OpenForWriting(const std::string& path);
// A new file that did not exist, for reading and writing, readable by the
// user alone (0600), renamable and deletable while open. -1 and errno.
int CreateNewFile(const std::string& path);
// A new file whose name is `pattern` with its last six characters
// ("XXXXXX") made unique; `pattern` gets the name. -1 and errno.
int CreateTempFile(std::string& pattern);

// Reads at most `size` bytes at the file position: how many (0 at the end
// of the file, or of a pipe whose writer closed it), or -1 and errno.
long ReadSome(int fd, char* buffer, std::size_t size);
// Writes all of `bytes` at `offset`; the file position may move.
int WriteAt(int fd, std::string_view bytes, std::uint64_t offset);
// Writes all of `bytes` into a pipe or device. On POSIX a reader that went
// away ends the write with EPIPE instead of ending the program.
int WriteToPipeOrDevice(int fd, std::string_view bytes);
// The file's data (and its size) on the disk; SyncFile flushes its other
// metadata too. EINVAL: the file cannot be flushed (a pipe, a device).
int SyncData(int fd);
int SyncFile(int fd);
// The file named `path` flushed, and the entries of `folder`, where the
// system lets a folder be flushed. Best effort: failures are not told.
void SyncFileAt(const std::string& path);
void SyncFolder(const std::string& folder);
// Gives the file written through `fd`, about to replace `replaced`, the
// owner, group and permissions of `replaced` as far as the user may set
// them, or those of a new file when there is none.
void CopyPermissions(int fd, const std::string& replaced);
// Why the existing file `path` must not be replaced, in words for the user:
// it has no write permission at all (which even root is held to, as editors
// hold their users) or none for this user; on Windows, its read-only
// attribute. nullopt when it may be replaced or does not exist.
std::optional<std::string> ReadOnlyReason(const std::string& path);
// The longest name, in bytes, that a file in `folder` may have.
std::size_t MaxNameLength(const std::string& folder);
// Removes `path` when it is a regular file of this user on which no one
// holds TryLockExclusive's lock: a temporary file a killed writer left.
void RemoveIfUnlocked(const std::string& path);
// Renames `from` to `to`, replacing a file named `to`.
int RenameReplacing(const std::string& from, const std::string& to);
int RemoveFile(const std::string& path);
// An exclusive lock that only other locks see, held until the file is
// closed; false when another holds it.
bool TryLockExclusive(int fd);

// Maps `length` bytes of the file, shared and writable; null when it cannot
// (then the caller writes instead).
char* MapShared(int fd, std::size_t length);
void Unmap(char* map, std::size_t length);

// What tells two names of one file apart from two files.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(int fd);
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether the user may make files in `folder`.
bool FolderWritable(const std::string& folder);
// A folder that the system or a package manager owns for programs
// (/usr/bin; C:\Program Files), where settings are never kept.
bool IsSystemProgramFolder(const std::string& folder);

std::string ErrorText(int err);

// ---- places ------------------------------------------------------------------------

// The running program's file (links resolved); empty when the system does
// not tell.
std::string ExecutablePath();
// Where a user's settings live: $XDG_CONFIG_HOME (when absolute) or
// ~/.config; %APPDATA% on Windows. Empty when unknown.
std::string UserConfigFolder();
// Where a user's program state lives: $XDG_STATE_HOME (when absolute) or
// ~/.local/state; %LOCALAPPDATA% on Windows. Empty when unknown.
std::string UserStateFolder();
// The process's working folder.
std::string WorkingFolder();

// ---- the process and the system -------------------------------------------------

// This boot of the system; "" when unknown.
std::string BootId();
int ProcessId();
std::tm UtcTime(std::time_t t);
std::tm LocalTime(std::time_t t);
// Sets (or with nullopt removes) a variable of the process's environment.
void SetEnvironment(const char* name, const std::optional<std::string>& value);

}  // namespace ostrel::platform
