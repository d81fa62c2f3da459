#pragma once
// Line files and safe writing.
//
// Text files are read with CR LF, CR or LF as line ends (a final line end
// makes no extra empty line; blank lines inside count) and written with
// every line followed by CR LF, no byte order mark.
//
// Every writer of the program goes through WriteFileSafely: the bytes go to
// a temporary file in the target's folder which is renamed over the target
// only when the whole write succeeded, so a failed write never destroys the
// file that was there before.
#include <cstddef>
#include <stdexcept>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class Progress;

// A file that could not be read or written. what() is a UTF-8 sentence for
// the user that names the file and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string reason, bool writing);
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The first CR or LF byte in [at, end), or end when there is none.
const char* FindLineEnd(const char* at, const char* end);

// Calls visit(line) for every line of `bytes` in order; each line is a view
// into `bytes` without its line end. Lets a reader work through a file
// without a string per line.
template <class Visit>
void ForEachLine(std::string_view bytes, Visit&& visit) {
  const char* const end = bytes.data() + bytes.size();
  const char* start = bytes.data();
  while (start != end) {
    const char* at = FindLineEnd(start, end);
    visit(std::string_view(start, static_cast<std::size_t>(at - start)));
    if (at == end) return;
    const char c = *at++;
    if (c == '\r' && at != end && *at == '\n') ++at;
    start = at;
  }
}

// The number of lines SplitLines gives for `bytes`.
std::size_t CountLines(std::string_view bytes);

// Writes all of `bytes` to the open file `fd`, going on after short writes
// and interruptions; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes);

std::vector<std::string> SplitLines(std::string_view bytes);
std::string JoinLinesCrLf(const std::vector<std::string>& lines);
// Appends `line` and CR LF to `out`.
inline void AppendLineCrLf(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n", 2);
}

// The largest file the program reads (every INPUT, job and settings file):
// 256 MiB. A larger one, or a device or pipe that gives more (/dev/zero),
// fails with "File too large" instead of taking all the memory there is.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;
// The reason given for a file past that limit.
std::string TooLargeReason();

// Whole-file reads and writes; throw FileError. A regular file is read
// with one read into a string sized from the file.
std::string ReadFileBytes(const std::string& path);
// The same bytes handed to `take` in pieces of `pieceSize` (the last may be
// shorter; an empty file gives none), read into one buffer that is used
// again and again: for a reader that goes through a file once, never
// holding it whole. The same limit and errors as ReadFileBytes.
void ReadFileInPieces(const std::string& path, std::size_t pieceSize,
                      const std::function<void(std::string_view)>& take);
void WriteFileSafely(const std::string& path, std::string_view bytes);

// WriteFileSafely for a file made piece by piece, so that a long output need
// not be held whole in memory: the pieces go to the temporary file as they
// come, and Commit() puts it in place of the target. A writer destroyed
// without Commit() (an error on the way) removes its temporary file and
// leaves the target as it was. A device or pipe is written into directly.
//
// The target is the file a symbolic link names (the link stays). A file
// without write permission is refused, as editors refuse it. The temporary
// file is ".NAME.ostrel-XXXXXX", NAME cut to keep within the folder's limit
// on a name's length, and locked while it is written: one that a killed
// write left behind is removed by the next write of the same target. The
// new file keeps the owner, group and permissions of the one it replaces,
// where the user may set them.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string path);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  void Write(std::string_view bytes);
  void Commit();

  // Commit in two steps, for files replaced as a set (WriteFileSetSafely):
  // Finish() makes the temporary file whole on the disk, with the target's
  // owner and permissions, and closes it; Place() then renames it over the
  // target. Both throw FileError and remove the temporary file on failure.
  void Finish();
  void Place();
  // The file replaced: the path with its links followed.
  const std::string& Target() const { return target_; }

 private:
  [[noreturn]] void Fail(int err);

  std::string path_;
  std::string target_;  // the file replaced: path_ with its links followed
  std::string temp_;    // empty when writing into a device or pipe
  int fd_ = -1;
};

// Lines written to a file as they come, each followed by CR LF, through a
// SafeFileWriter in pieces of about a megabyte: a long output is never held
// whole in memory.
class LineFileWriter {
 public:
  explicit LineFileWriter(std::string path);
  void Line(std::string_view line);
  void Commit();

 private:
  SafeFileWriter writer_;
  std::string piece_;
};

// One member of a set of files written by WriteFileSetSafely.
struct FileBytes {
  std::string path;
  std::string_view bytes;
};

// Writes files that belong together (a Shapefile's .shp, .shx and .dbf) as
// one: every member goes through a SafeFileWriter, and none is put in place
// before all were written whole. They then replace their targets one after
// another, and the files of `removed` (old members the new set has no
// counterpart of) go last. Should a replacement fail on the way, those made
// before it are undone from hard links kept of the old files, so that on
// any failure the old set stays as it was. Targets that exist must be
// regular files (a link to one is followed): a device, pipe or folder is
// refused, since a set cannot be written into one.
void WriteFileSetSafely(const std::vector<FileBytes>& files, const std::vector<std::string>& removed = {});

std::vector<std::string> ReadLineFile(const std::string& path);
void WriteLineFile(const std::string& path, const std::vector<std::string>& lines);
// The same in pieces, with `progress` (may be null) told the lines written
// under `what`. Cancelled, it throws WorkCancelled and the file is as it
// was: the temporary file is removed.
void WriteLineFile(const std::string& path, const std::vector<std::string>& lines,
                   Progress* progress, std::string_view what);
// WriteLineFile(path, SplitLines(bytes)) without the lines in between: the
// text is written in pieces as it is rebuilt.
void WriteLineFileFromBytes(const std::string& path, std::string_view bytes);

}  // namespace ostrel
