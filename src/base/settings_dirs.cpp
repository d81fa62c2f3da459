#include "base/settings_dirs.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/platform.h"

namespace ostrel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUserFolderName = "ostrel-com";

// Set by UseProgramDir; empty: the running executable's folder.
std::string& ProgramDirOverride() {
  static std::string dir;
  return dir;
}

std::string FileIn(const std::string& dir) {
  return platform::PathToString(platform::PathFromString(dir) / kSettingsFile);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(platform::PathFromString(path), ec);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(platform::PathFromString(path), ec);
}

std::string EnsureFolderOf(const std::string& dir) {
  std::error_code ec;
  // A folder that cannot be made shows up as the write's own failure.
  fs::create_directories(platform::PathFromString(dir), ec);
  return FileIn(dir);
}

}  // namespace

std::string UserSettingsDir() {
  return platform::PathToString(platform::PathFromString(platform::UserConfigFolder()) / kUserFolderName);
}

bool ProgramDirWritable(const std::string& programDir) {
  if (programDir.empty() || !platform::FolderWritable(programDir)) return false;
  return !platform::IsSystemProgramFolder(programDir);
}

void UseProgramDir(std::string dir) { ProgramDirOverride() = std::move(dir); }

std::string ProgramDir() {
  if (!ProgramDirOverride().empty()) return ProgramDirOverride();
  const std::string exe = platform::ExecutablePath();
  return exe.empty() ? std::string() : platform::PathToString(platform::PathFromString(exe).parent_path());
}

SettingsDirs DefaultSettingsDirs() {
  SettingsDirs dirs;
  dirs.workingDir = platform::WorkingFolder();
  dirs.programDir = ProgramDir();
  if (!ProgramDirWritable(dirs.programDir)) dirs.userDir = UserSettingsDir();
  return dirs;
}

std::optional<std::string> LocateSettingsFile(const SettingsDirs& dirs) {
  for (const std::string* dir : {&dirs.userDir, &dirs.workingDir, &dirs.programDir}) {
    if (dir->empty()) continue;
    const std::string path = FileIn(*dir);
    if (IsRegularFile(path)) return path;
  }
  return std::nullopt;
}

std::string UserFormatTargetFile(const SettingsDirs& dirs) {
  if (!dirs.userDir.empty()) return EnsureFolderOf(dirs.userDir);
  return FileIn(dirs.workingDir);
}

std::optional<std::string> PortSettingsSourceFile(const SettingsDirs& dirs) {
  if (!dirs.userDir.empty() && Exists(FileIn(dirs.userDir))) return FileIn(dirs.userDir);
  // The port section is always read from the program folder's file, even
  // when only the working folder holds one.
  if (Exists(FileIn(dirs.workingDir)) || Exists(FileIn(dirs.programDir))) {
    return FileIn(dirs.programDir);
  }
  return std::nullopt;
}

std::string PortSettingsTargetFile(const SettingsDirs& dirs) {
  if (!dirs.userDir.empty()) return EnsureFolderOf(dirs.userDir);
  return FileIn(dirs.programDir);
}

std::optional<std::string> PortSettingsBaseFile(const SettingsDirs& dirs) {
  const std::string target =
      dirs.userDir.empty() ? FileIn(dirs.programDir) : FileIn(dirs.userDir);
  if (Exists(target)) return target;
  if (dirs.userDir.empty()) return std::nullopt;
  // A user's first store starts from the file that was read, so that an
  // administrator's user-defined format in it is not lost from view.
  if (const auto located = LocateSettingsFile(dirs)) return located;
  return std::nullopt;
}

}  // namespace ostrel
