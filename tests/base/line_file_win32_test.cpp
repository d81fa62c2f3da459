// Line files on Windows: a named pipe is read to its end, a file with a
// non-ASCII name is read and written, a read-only file is never replaced, a
// file too large is refused (line_file_posix_test.cpp has POSIX's own).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "base/line_file.h"
#include "base/platform.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;

// A pipe has no size to go by: it is read to its end.
TEST(ReadFileBytes, ReadsANamedPipeToItsEnd) {
  const std::string name = "\\\\.\\pipe\\ostrel-test-" + std::to_string(::GetCurrentProcessId());
  const std::wstring wide = platform::PathFromString(name).wstring();
  const HANDLE server = ::CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                           65536, 65536, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const std::string bytes(200000, 'p');
  std::thread writer([&] {
    ::ConnectNamedPipe(server, nullptr);
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD n = 0;
      if (!::WriteFile(server, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr)) break;
      done += n;
    }
    ::FlushFileBuffers(server);
    ::DisconnectNamedPipe(server);
    ::CloseHandle(server);
  });
  std::string read;
  try {
    read = ReadFileBytes(name);
  } catch (const FileError& e) {
    ADD_FAILURE() << e.what();
  }
  writer.join();
  EXPECT_EQ(read.size(), bytes.size());
  EXPECT_TRUE(read == bytes);
}

// File names come as UTF-8 and reach the system as UTF-16, never through
// the ANSI code page.
TEST(LineFiles, NamesInAnyScript) {
  TempDir dir;
  const std::string path = dir.File("测量 Ölçüm ΔΣ.BDT");
  WriteLineFile(path, {"a", "b"});
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb\r\n");
  WriteLineFile(path, {"c"});
  EXPECT_EQ(ReadLineFile(path), std::vector<std::string>{"c"});
  const std::wstring wide = platform::PathFromString(path).wstring();
  EXPECT_NE(::GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(SafeFileWriter, ReadOnlyFileIsKept) {
  TempDir dir;
  const std::string path = dir.Write("kept.TXT", "old");
  const std::wstring wide = platform::PathFromString(path).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    WriteLineFile(path, {"new"});
    ADD_FAILURE() << "written";
  } catch (const FileError& e) {
    EXPECT_NE(e.Reason().find("只读"), std::string::npos) << e.Reason();
  }
  EXPECT_EQ(TempDir::Read(path), "old");
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file larger than any the program reads fails with a clear reason
// instead of taking all the memory there is.
TEST(ReadFileBytes, AFileTooLargeIsRefusedByName) {
  TempDir dir;
  const std::string big = dir.Write("big.TSM", "");
  std::filesystem::resize_file(platform::PathFromString(big), kMaxReadBytes + 1);
  try {
    ReadFileBytes(big);
    ADD_FAILURE() << "read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), big);
    EXPECT_EQ(e.Reason(), "File too large (more than 256 MiB)");
  }
}

}  // namespace
}  // namespace ostrel
