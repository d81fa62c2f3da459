// Line files where only POSIX has the means: a named pipe, an endless
// device, symbolic links, permission bits and owners, names of 255 bytes
// (line_file_win32_test.cpp has Windows' own).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// An endless device, and a file larger than any the program reads, fail
// with a clear reason instead of taking all the memory there is.
TEST(ReadFileBytes, AFileTooLargeIsRefusedByName) {
  TempDir dir;
  const std::string big = dir.File("big.TSM");
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxReadBytes) + 1), 0);  // sparse: no disk taken
    ::close(fd);
  }
  for (const std::string& path : {big, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    try {
      ReadFileBytes(path);
      FAIL() << "read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.Path(), path);
      EXPECT_EQ(e.Reason(), "File too large (more than 256 MiB)");
    }
  }
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace fs = std::filesystem;

// A symbolic link names the file to replace: the link stays, its target
// gets the bytes, whether the link is relative, absolute or one of a chain,
// and a link to nothing yet makes its target.
TEST(SafeFileWriter, ALinkIsFollowedAndItsTargetReplaced) {
  TempDir dir;
  fs::create_directories(dir.File("data"));
  const std::string target = dir.Write("data/job.BDT", "old");
  fs::create_symlink("data/job.BDT", dir.File("relative.BDT"));
  fs::create_symlink(target, dir.File("absolute.BDT"));
  fs::create_symlink("relative.BDT", dir.File("chain.BDT"));
  fs::create_symlink("data/new.BDT", dir.File("dangling.BDT"));
  for (const char* link : {"relative.BDT", "absolute.BDT", "chain.BDT"}) {
    SCOPED_TRACE(link);
    WriteFileSafely(dir.File(link), std::string("via ") + link);
    EXPECT_TRUE(fs::is_symlink(dir.File(link)));
    EXPECT_EQ(TempDir::Read(target), std::string("via ") + link);
  }
  WriteFileSafely(dir.File("dangling.BDT"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.BDT")));
  EXPECT_EQ(TempDir::Read(dir.File("data/new.BDT")), "new");
  EXPECT_EQ(FolderEntries(dir.File("data")).size(), 2u);  // no temporary file left

  fs::create_symlink("loop2", dir.File("loop1"));
  fs::create_symlink("loop1", dir.File("loop2"));
  EXPECT_THROW(WriteFileSafely(dir.File("loop1"), "x"), FileError);
}

// A file without write permission is not replaced, even by root (the tests
// run as root), and the reason says so.
TEST(SafeFileWriter, AReadOnlyFileIsRefused) {
  TempDir dir;
  const std::string path = dir.Write("out.TXT", "keep me");
  ::chmod(path.c_str(), 0444);
  try {
    WriteFileSafely(path, "new");
    FAIL() << "written";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_NE(e.Reason().find("只读"), std::string::npos) << e.Reason();
    EXPECT_NE(e.Reason().find("0444"), std::string::npos) << e.Reason();
  }
  EXPECT_EQ(TempDir::Read(path), "keep me");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.TXT"});
}

// Any name the file system takes can be written: the temporary name is cut
// to stay within its limit (255 bytes here).
TEST(SafeFileWriter, TheLongestNameCanBeWritten) {
  TempDir dir;
  for (const std::size_t length : {240u, 248u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".TXT";
    WriteFileSafely(dir.File(name), "once");
    WriteFileSafely(dir.File(name), "twice");
    EXPECT_EQ(TempDir::Read(dir.File(name)), "twice");
  }
  EXPECT_EQ(FolderEntries(dir.Path()).size(), 3u);
}

// The replaced file keeps its owner, group and permissions; a new file gets
// the usual permissions of the user's umask.
TEST(SafeFileWriter, OwnerAndPermissionsAreKept) {
  TempDir dir;
  const std::string path = dir.Write("shared.BDT", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Root may give the file away (the tests run as root); others keep
  // whatever they may set.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  }
  WriteFileSafely(path, "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  const mode_t mask = ::umask(022);
  WriteFileSafely(dir.File("fresh.BDT"), "new");
  ::umask(mask);
  ASSERT_EQ(::stat(dir.File("fresh.BDT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace ostrel
