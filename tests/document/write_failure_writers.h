#pragma once
// The jobs and the commands whose writes the write-failure tests break, and
// what a failed write must leave as it was; shared by the POSIX faults
// (write_failure_test.cpp) and Windows' own (write_failure_win32_test.cpp).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/point_record_line.h"
#include "document/export_command.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "support/scripted_prompts.h"

namespace ostrel::test {

// ---- The jobs and the commands that write them ------------------------------

inline constexpr int kPoints = 3000;  // well over the 64 KiB a pipe holds

inline Job PointJob() {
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

inline Job MeasurementJob() {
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
inline Job ListingJob() {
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

inline void SaveAs(Job& job, ScriptedPrompts& prompts, const std::string& path, JobFileKind kind) {
  prompts.saveChoices.push_back(SaveAsChoice{path, kind});
  ASSERT_TRUE(ChooseAndSaveJobAs(job, prompts));
}

inline const Writer kWriters[] = {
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


// The file a fault is made on, and the reason the error must give.
struct Target {
  std::string path;
  std::optional<std::string> oldBytes;  // the file there before, if any
  std::string reason;                   // the system's reason expected in the message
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

inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace ostrel::test
