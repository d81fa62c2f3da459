#pragma once
// A write of `target` that fails while this object lives, leaving the file
// that was there before. On POSIX systems every write of the process stops
// after `bytes` bytes (the file size limit), as a full disk stops it; on
// Windows, where no such limit exists, another program holds `target` open
// without sharing it, as an editor that has the file open does, so that
// the finished write cannot replace it.
#include <cstddef>
#include <string>

namespace ostrel::test {

class WriteFault {
 public:
  WriteFault(const std::string& target, std::size_t bytes);
  ~WriteFault();
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;

 private:
  long long kept_[2] = {0, 0};  // what the fault changed, to put back
};

}  // namespace ostrel::test
