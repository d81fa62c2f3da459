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
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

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

std::vector<std::string> SplitLines(std::string_view bytes);
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// Whole-file reads and writes; throw FileError.
std::string ReadFileBytes(const std::string& path);
void WriteFileSafely(const std::string& path, std::string_view bytes);

std::vector<std::string> ReadLineFile(const std::string& path);
void WriteLineFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace ostrel
