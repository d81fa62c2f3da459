// Line files from a named pipe on POSIX systems (line_file_win32_test.cpp
// has Windows' pipes).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/line_file.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;

// A pipe has no size to go by: it is read to its end.
TEST(ReadFileBytes, ReadsAPipeToItsEnd) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes(200000, 'p');
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  EXPECT_EQ(ReadFileBytes(fifo), bytes);
  writer.join();
}

}  // namespace
}  // namespace ostrel
