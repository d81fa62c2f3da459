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

// ---- The faults ----------------------------------------------------------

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
