// Writes that fail in the ways a surveyor's disks and cables fail: a full
// disk, a folder that cannot be written, a target that goes away while it is
// written. Each must end the command with an error that names the file and
// the reason, leave the file that was there before as it was, and leave the
// job in memory as it was, so that it can still be saved somewhere else.
//
// Full and read-only disks are made as small tmpfs mounts (the tests run as
// root, which ignores permission bits); where mounting is not allowed those
// cases are skipped with a message.
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/point_record_line.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "document/export_command.h"
#include "exchange/user_defined_format.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompts;
using test::TempDir;

// A tmpfs mounted on a fresh folder, unmounted again at the end.
class ScratchMount {
 public:
  ScratchMount(const std::string& folder, const char* options) : folder_(folder) {
    fs::create_directories(folder);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~ScratchMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  bool MakeReadOnly() {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

// The reading end of a named pipe that takes the first few bytes and then
// goes away, as a program at the other end of a pipe may.
class VanishingReader {
 public:
  explicit VanishingReader(const std::string& fifo) {
    fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    thread_ = std::thread([fd = fd_] {
      pollfd p{fd, POLLIN, 0};
      // Waits for the writer's first bytes (bounded, so that a writer that
      // never comes cannot hang the test), takes a few and closes.
      if (::poll(&p, 1, 30000) > 0) {
        char buffer[16];
        (void)!::read(fd, buffer, sizeof buffer);
      }
      ::close(fd);
    });
  }
  ~VanishingReader() {
    if (thread_.joinable()) thread_.join();
  }
  VanishingReader(const VanishingReader&) = delete;
  VanishingReader& operator=(const VanishingReader&) = delete;
  bool Ready() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::thread thread_;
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
  std::string reason;                   // the system's reason expected in the message
};

struct Fault {
  const char* label;
  // Prepares the target in `dir` (which stays usable for other files).
  // Returns nothing and sets `skip` when the fault cannot be made here.
  std::optional<Target> (*prepare)(const TempDir& dir, const std::string& extension,
                                   std::optional<ScratchMount>& mount,
                                   std::optional<VanishingReader>& reader, std::string& skip);
};

const std::string kOldBytes = "the file that was there before\r\n";

const Fault kFaults[] = {
    {"device_full",
     [](const TempDir&, const std::string&, std::optional<ScratchMount>&,
        std::optional<VanishingReader>&, std::string&) -> std::optional<Target> {
       return Target{"/dev/full", std::nullopt, std::strerror(ENOSPC)};
     }},
    {"disk_full",
     [](const TempDir& dir, const std::string& extension, std::optional<ScratchMount>& mount,
        std::optional<VanishingReader>&, std::string& skip) -> std::optional<Target> {
       const std::string folder = dir.File("small");
       mount.emplace(folder, "size=32k");
       if (!mount->Mounted()) {
         skip = "cannot mount a small tmpfs here: " + mount->Error();
         return std::nullopt;
       }
       const std::string path = folder + "/job." + extension;
       dir.Write("small/job." + extension, kOldBytes);
       return Target{path, kOldBytes, std::strerror(ENOSPC)};
     }},
    {"read_only_folder",
     [](const TempDir& dir, const std::string& extension, std::optional<ScratchMount>& mount,
        std::optional<VanishingReader>&, std::string& skip) -> std::optional<Target> {
       const std::string folder = dir.File("locked");
       mount.emplace(folder, "size=1m");
       if (!mount->Mounted()) {
         skip = "cannot mount a tmpfs here: " + mount->Error();
         return std::nullopt;
       }
       dir.Write("locked/job." + extension, kOldBytes);
       if (!mount->MakeReadOnly()) {
         skip = std::string("cannot make the tmpfs read-only: ") + std::strerror(errno);
         return std::nullopt;
       }
       return Target{folder + "/job." + extension, kOldBytes, std::strerror(EROFS)};
     }},
    {"reader_goes_away",
     [](const TempDir& dir, const std::string& extension, std::optional<ScratchMount>&,
        std::optional<VanishingReader>& reader, std::string& skip) -> std::optional<Target> {
       const std::string path = dir.File("pipe." + extension);
       if (::mkfifo(path.c_str(), 0600) != 0) {
         skip = std::string("cannot make a named pipe: ") + std::strerror(errno);
         return std::nullopt;
       }
       reader.emplace(path);
       if (!reader->Ready()) {
         skip = std::string("cannot open the named pipe: ") + std::strerror(errno);
         return std::nullopt;
       }
       return Target{path, std::nullopt, std::strerror(EPIPE)};
     }},
    {"folder_gone",
     [](const TempDir& dir, const std::string& extension, std::optional<ScratchMount>&,
        std::optional<VanishingReader>&, std::string&) -> std::optional<Target> {
       // The job came from a removable disk that was taken out before Save.
       fs::create_directory(dir.File("stick"));
       const std::string path = dir.Write("stick/job." + extension, kOldBytes);
       fs::remove_all(dir.File("stick"));
       return Target{path, std::nullopt, std::strerror(ENOENT)};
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
  std::optional<ScratchMount> mount;
  std::optional<VanishingReader> reader;
  std::string skip;
  const std::optional<Target> target =
      fault.prepare(dir, writer.extension, mount, reader, skip);
  if (!target) {
    GTEST_SKIP() << skip;
  }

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
    job.JobFileName = target->path;
    job.Untitled = false;
  }
  const JobState before(job);
  const std::vector<std::string> folderBefore =
      FolderEntries(fs::path(target->path).parent_path().string());

  try {
    writer.run(job, prompts, target->path, settings);
    FAIL() << "the write to " << target->path << " did not fail";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), target->path);
    EXPECT_EQ(e.Reason(), target->reason);
    const std::string message = e.what();
    EXPECT_NE(message.find(target->path), std::string::npos) << message;
    EXPECT_NE(message.find(target->reason), std::string::npos) << message;
  }
  reader.reset();

  if (target->oldBytes) {
    EXPECT_EQ(TempDir::Read(target->path), *target->oldBytes);
  }
  // No temporary file is left beside the target.
  EXPECT_EQ(FolderEntries(fs::path(target->path).parent_path().string()), folderBefore);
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

// The settings file: OK in the format dialog writes "Commpara" in the
// working folder; a folder that cannot be written leaves the old file.
TEST(SettingsWriteFailure, ReadOnlyFolderKeepsTheOldSettings) {
  TempDir dir;
  const std::string folder = dir.File("work");
  ScratchMount mount(folder, "size=1m");
  if (!mount.Mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.Error();
  }
  const std::string old = "[ComPort1]\r\nPort=COM2\r\n";
  const std::string path = dir.Write("work/Commpara", old);
  if (!mount.MakeReadOnly()) {
    GTEST_SKIP() << "cannot make the tmpfs read-only";
  }
  UserDefinedFormat format = ExportFallbackFormat();
  try {
    WriteUserDefinedFormat(format, SettingsDirs{folder, folder});
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_EQ(e.Reason(), std::strerror(EROFS));
  }
  EXPECT_EQ(TempDir::Read(path), old);
}

}  // namespace
}  // namespace ostrel
