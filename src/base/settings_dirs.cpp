#include "base/settings_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ostrel {

namespace {

namespace fs = std::filesystem;

#ifndef OSTREL_INSTALL_BINDIR
#define OSTREL_INSTALL_BINDIR "/usr/local/bin"
#endif

constexpr const char* kUserFolderName = "ostrel-com";

std::string FileIn(const std::string& dir) { return (fs::path(dir) / kSettingsFile).string(); }

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string EnsureFolderOf(const std::string& dir) {
  std::error_code ec;
  // A folder that cannot be made shows up as the write's own failure.
  fs::create_directories(dir, ec);
  return FileIn(dir);
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

std::string UserSettingsDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / kUserFolderName).string();
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return (fs::path(home) / ".config" / kUserFolderName).string();
}

bool ProgramDirWritable(const std::string& programDir) {
  if (programDir.empty() || ::access(programDir.c_str(), W_OK) != 0) return false;
  static constexpr std::array<const char*, 3> kSystemFolders{OSTREL_INSTALL_BINDIR, "/usr/bin",
                                                             "/usr/local/bin"};
  for (const char* folder : kSystemFolders) {
    if (SameFolder(programDir, folder)) return false;
  }
  return true;
}

std::string ProgramDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

SettingsDirs DefaultSettingsDirs() {
  SettingsDirs dirs;
  std::error_code ec;
  dirs.workingDir = fs::current_path(ec).string();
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
