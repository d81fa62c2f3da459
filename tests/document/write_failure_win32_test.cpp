// Writes that fail in the ways Windows makes them fail: the file is
// read-only, another program holds it open without sharing it, the folder
// went away. Each must end the command with an error that names the file and
// the reason, leave the file that was there before as it was, and leave the
// job in memory as it was (write_failure_test.cpp has POSIX's faults: full
// disks and read-only mounts, which need root and tmpfs, and pipes whose
// reader goes away).
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/line_file.h"
#include "base/platform.h"
#include "base/point_record_line.h"
#include "document/export_command.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "exchange/user_defined_format.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "write_failure_writers.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompts;
using test::TempDir;
using test::FolderEntries;
using test::JobState;
using test::kWriters;
using test::SaveAs;
using test::Target;
using test::Writer;

std::wstring Wide(const std::string& path) { return platform::PathFromString(path).wstring(); }

void ClearReadOnly(const std::string& path) { ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL); }

// A file that another program has open and shares with no one.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  HANDLE handle_;
};

// ---- The faults ----------------------------------------------------------

struct Fault {
  const char* label;
  Target (*prepare)(const TempDir& dir, const std::string& extension, std::optional<HeldFile>& held);
};

const std::string kOldBytes = "the file that was there before\r\n";

const Fault kFaults[] = {
    {"read_only_file",
     [](const TempDir& dir, const std::string& extension, std::optional<HeldFile>&) {
       const std::string path = dir.Write("job." + extension, kOldBytes);
       ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
       return Target{path, kOldBytes, "文件是只读的（只读属性），没有改动它。要替换它，请先去掉它的只读属性"};
     }},
    {"held_by_another_program",
     [](const TempDir& dir, const std::string& extension, std::optional<HeldFile>& held) {
       const std::string path = dir.Write("job." + extension, kOldBytes);
       held.emplace(path);
       // A rename over a file in use is refused as access denied.
       return Target{path, kOldBytes, platform::ErrorText(EACCES)};
     }},
    {"folder_gone",
     [](const TempDir& dir, const std::string& extension, std::optional<HeldFile>&) {
       // The job came from a removable disk that was taken out before Save.
       fs::create_directory(platform::PathFromString(dir.File("stick")));
       const std::string path = dir.Write("stick/job." + extension, kOldBytes);
       fs::remove_all(platform::PathFromString(dir.File("stick")));
       return Target{path, std::nullopt, platform::ErrorText(ENOENT)};
     }},
};



class WriteFailure : public ::testing::TestWithParam<std::tuple<Writer, Fault>> {};

TEST_P(WriteFailure, NamesFileAndReasonKeepsOldFileAndJob) {
  const Writer& writer = std::get<0>(GetParam());
  const Fault& fault = std::get<1>(GetParam());
  TempDir dir;
  const std::string settings = dir.File("settings");
  fs::create_directory(settings);
  std::optional<HeldFile> held;
  const Target target = fault.prepare(dir, writer.extension, held);

  // What a good write of this job gives, as the reference for later.
  ScriptedPrompts prompts;
  Job job = writer.make();
  {
    Job copy = job;
    writer.run(copy, prompts, dir.File(std::string("reference.") + writer.extension), settings);
  }
  const std::string reference = TempDir::Read(dir.File(std::string("reference.") + writer.extension));
  ASSERT_GT(reference.size(), 70000u);
  if (std::string(writer.label) == "save_point_job") {
    job.JobFileName = target.path;
    job.Untitled = false;
  }
  const JobState before(job);
  const std::vector<std::string> folderBefore =
      FolderEntries(fs::path(target.path).parent_path().string());

  try {
    writer.run(job, prompts, target.path, settings);
    FAIL() << "the write to " << target.path << " did not fail";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), target.path);
    EXPECT_EQ(e.Reason(), target.reason);
    const std::string message = e.what();
    EXPECT_NE(message.find(target.path), std::string::npos) << message;
    EXPECT_NE(message.find(target.reason), std::string::npos) << message;
  }
  held.reset();
  ClearReadOnly(target.path);

  if (target.oldBytes) {
    EXPECT_EQ(TempDir::Read(target.path), *target.oldBytes);
  }
  // No temporary file is left beside the target.
  EXPECT_EQ(FolderEntries(fs::path(target.path).parent_path().string()), folderBefore);
  EXPECT_TRUE(JobState(job) == before);

  // The job can still be written elsewhere, and gives the same bytes.
  const std::string elsewhere = dir.File(std::string("elsewhere.") + writer.extension);
  if (std::string(writer.label) == "export_csv") {
    writer.run(job, prompts, elsewhere, settings);
  } else {
    const std::string label = writer.label;
    SaveAs(job, prompts, elsewhere,
           label == "save_as_listing"    ? JobFileKind::Text
           : label == "save_as_raw_data" ? JobFileKind::MeasurementData
                                         : JobFileKind::CoordinateRecord);
  }
  EXPECT_EQ(TempDir::Read(elsewhere), reference);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(kFaults)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).label) + "_" +
                                  std::get<1>(p.param).label;
                         });


}  // namespace
}  // namespace ostrel
