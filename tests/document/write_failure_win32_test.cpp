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

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompts;
using test::TempDir;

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

// ---- The jobs and the commands that write them ------------------------------

constexpr int kPoints = 3000;  // well over the 64 KiB a pipe holds

Job PointJob() {
  Job job;
  for (int i = 1; i <= kPoints; ++i) {
    job.JobLines.push_back(BuildPointRecordLine("P" + std::to_string(i), "K",
                                                std::to_string(1000 + i) + ".123",
                                                std::to_string(2000 + i) + ".456", "5.000"));
  }
  LoadLinesIntoTable(job);
  job.Modified = true;
  return job;
}

Job MeasurementJob() {
  Job job;
  std::string block(42, '\0');
  block[0] = static_cast<char>(0x81);
  for (int i = 0; i < kPoints; ++i) job.RawStream += block;
  job.JobLines = {"INST: a listing line"};
  job.HasRawData = true;
  job.PointMode = false;
  job.Modified = true;
  return job;
}

// A measurement listing far over a pipe's size, written as text.
Job ListingJob() {
  Job job = MeasurementJob();
  job.JobLines.assign(kPoints, std::string(40, 'x'));
  return job;
}

struct Writer {
  const char* label;
  Job (*make)();
  // Runs the command so that it writes `path`; `settings` is the folder of
  // the settings file.
  std::function<void(Job&, ScriptedPrompts&, const std::string& path, const std::string& settings)>
      run;
  const char* extension;
};

void SaveAs(Job& job, ScriptedPrompts& prompts, const std::string& path, JobFileKind kind) {
  prompts.saveChoices.push_back(SaveAsChoice{path, kind});
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
}

const Writer kWriters[] = {
    {"save_point_job", PointJob,
     [](Job& job, ScriptedPrompts& prompts, const std::string& path, const std::string&) {
       // Save of a job that has its file: no dialog.
       job.JobFileName = path;
       job.Untitled = false;
       SaveJob(job, prompts);
     },
     "BDT"},
    {"save_as_raw_data", MeasurementJob,
     [](Job& job, ScriptedPrompts& prompts, const std::string& path, const std::string&) {
       SaveAs(job, prompts, path, JobFileKind::MeasurementData);
     },
     "TSM"},
    {"save_as_listing", ListingJob,
     [](Job& job, ScriptedPrompts& prompts, const std::string& path, const std::string&) {
       SaveAs(job, prompts, path, JobFileKind::Text);
     },
     "TXT"},
    {"export_csv", PointJob,
     [](Job& job, ScriptedPrompts& prompts, const std::string& path, const std::string& settings) {
       prompts.exportChoices.push_back(ExportChoice{path, ExportFormat::Csv});
       ASSERT_TRUE(ChooseAndExport(job, prompts, SettingsDirs{settings, settings}));
     },
     "CSV"},
};

// ---- The faults ----------------------------------------------------------

struct Target {
  std::string path;
  std::optional<std::string> oldBytes;  // the file there before, if any
  std::string reason;                   // the reason expected in the message
};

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

// What of the job a failed write must leave as it was.
struct JobState {
  std::vector<std::string> lines;
  std::string raw;
  bool modified, untitled, pointMode, hasRaw;
  std::string fileName, title, caption;
  int filledRows;

  explicit JobState(const Job& job)
      : lines(job.JobLines),
        raw(job.RawStream),
        modified(job.Modified),
        untitled(job.Untitled),
        pointMode(job.PointMode),
        hasRaw(job.HasRawData),
        fileName(job.JobFileName),
        title(job.JobTitle),
        caption(job.Caption),
        filledRows(CountFilledRows(job.Table)) {}
  bool operator==(const JobState&) const = default;
};

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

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
