// Line files: splitting any bytes into lines, reading whole files of every
// kind, and writing safely in one go or piece by piece.
#include "base/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;

struct SplitCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

// SplitLines, ForEachLine and CountLines agree, and the text rebuilt from
// the bytes is the lines written with CR LF.
TEST_P(LineSplitting, EveryLineEndEndsOneLine) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitLines(c.bytes), c.lines);
  std::vector<std::string> visited;
  ForEachLine(c.bytes, [&](std::string_view line) { visited.emplace_back(line); });
  EXPECT_EQ(visited, c.lines);
  EXPECT_EQ(CountLines(c.bytes), c.lines.size());

  TempDir dir;
  WriteLineFileFromBytes(dir.File("out.txt"), c.bytes);
  EXPECT_EQ(TempDir::Read(dir.File("out.txt")), JoinLinesCrLf(c.lines));
}

std::string Repeated(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineSplitting,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"NoLineEnd", "a", {"a"}},
        SplitCase{"FinalLineEndMakesNoEmptyLine", "a\r\n", {"a"}},
        SplitCase{"AllThreeEnds", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        SplitCase{"BlankLinesCount", "\r\n\r\n", {"", ""}},
        SplitCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
        SplitCase{"NulAndHighBytesKept", std::string("\0\xff\x81\x40", 4) + "\n",
                  {std::string("\0\xff\x81\x40", 4)}},
        // more than one piece of output, and a line longer than a piece
        SplitCase{"ManyPieces", Repeated("0123456789\n", 200000),
                  std::vector<std::string>(200000, "0123456789")},
        SplitCase{"LineLongerThanAPiece", "x\n" + std::string(3 << 20, 'L') + "\ny",
                  {"x", std::string(3 << 20, 'L'), "y"}}),
    [](const ::testing::TestParamInfo<SplitCase>& p) { return std::string(p.param.what); });

TEST(ReadFileBytes, ReadsRegularFilesWhole) {
  TempDir dir;
  for (const std::size_t size : {0u, 1u, 4095u, 4096u, 300000u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    EXPECT_EQ(ReadFileBytes(dir.Write("f.bin", bytes)), bytes);
  }
}

TEST(ReadFileBytes, FolderOrMissingFileNamesFileAndReason) {
  TempDir dir;
  try {
    ReadFileBytes(dir.Path());
    FAIL() << "a folder was read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), dir.Path());
    EXPECT_EQ(e.Reason(), "Is a directory");
  }
  try {
    ReadFileBytes(dir.File("missing"));
    FAIL() << "a missing file was read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Reason(), "No such file or directory");
    EXPECT_NE(std::string(e.what()).find("无法读取文件"), std::string::npos);
  }
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(SafeFileWriter, PiecesReplaceTheFileOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.Write("out.txt", "old");
  {
    SafeFileWriter writer(path);
    writer.Write("new ");
    writer.Write("");
    writer.Write("bytes");
    EXPECT_EQ(TempDir::Read(path), "old");
    writer.Commit();
  }
  EXPECT_EQ(TempDir::Read(path), "new bytes");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(SafeFileWriter, WriterGivenUpLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.Write("out.txt", "old");
  {
    SafeFileWriter writer(path);
    writer.Write("half of it");
  }
  EXPECT_EQ(TempDir::Read(path), "old");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.txt"});
}

namespace fs = std::filesystem;

// A write that was killed leaves its temporary file; the next write of the
// same target removes it, but never one a running write holds, nor the
// temporary files of another target.
TEST(SafeFileWriter, TheNextWriteRemovesAStaleTemporaryFile) {
  TempDir dir;
  const std::string path = dir.Write("out.TXT", "old");
  const std::string stale = dir.Write(".out.TXT.ostrel-AbC123", std::string(700000, 's'));
  const std::string other = dir.Write(".other.TXT.ostrel-AbC123", "another target's");
  const std::string userFile = dir.Write(".out.TXT.backup", "the user's own");
  SafeFileWriter running(path);  // holds its own temporary file
  running.Write("half");
  WriteFileSafely(path, "new");
  EXPECT_EQ(TempDir::Read(path), "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(userFile));
  running.Write(" and the rest");
  running.Commit();
  EXPECT_EQ(TempDir::Read(path), "half and the rest");
  EXPECT_EQ(FolderEntries(dir.Path()).size(), 3u);
}

}  // namespace
}  // namespace ostrel
