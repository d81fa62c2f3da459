#include "cli/qt_companion.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/cli.h"

#ifndef OSTREL_COMPANION_RELATIVE_DIR
#define OSTREL_COMPANION_RELATIVE_DIR "../libexec/ostrel-com"
#endif
#ifndef OSTREL_COMPANION_INSTALL_DIR
#define OSTREL_COMPANION_INSTALL_DIR "/usr/local/libexec/ostrel-com"
#endif

namespace ostrel::cli {

namespace fs = std::filesystem;

std::vector<std::string> CompanionCandidates(const std::string& programDir, const char* name) {
  std::vector<std::string> places;
  if (!programDir.empty()) {
    places.push_back((fs::path(programDir) / name).string());
    places.push_back(
        (fs::path(programDir) / OSTREL_COMPANION_RELATIVE_DIR / name).lexically_normal().string());
  }
  // The configured folder, and the Debian package's, which is built from a
  // tree configured for /usr/local.
  for (const char* dir : {OSTREL_COMPANION_INSTALL_DIR, "/usr/libexec/ostrel-com"}) {
    const std::string installed = (fs::path(dir) / name).string();
    if (std::find(places.begin(), places.end(), installed) == places.end()) places.push_back(installed);
  }
  return places;
}

int ExecQtCompanion(const std::vector<std::string>& argv, Streams io) {
  return ExecCompanion(kCompanionName, argv, io);
}

int ExecCompanion(const char* name, const std::vector<std::string>& argv, Streams io) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const std::string programDir = ec ? std::string() : exe.parent_path().string();
  if (programDir.empty()) {
    ::unsetenv(kCompanionProgramDirVariable);
  } else {
    ::setenv(kCompanionProgramDirVariable, programDir.c_str(), 1);
  }

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  io.out.flush();
  io.err.flush();

  const std::vector<std::string> places = CompanionCandidates(programDir, name);
  for (const std::string& path : places) {
    ::execv(path.c_str(), args.data());
    // Not there: the next place. There but not runnable: say so.
    if (errno != ENOENT && errno != ENOTDIR) {
      io.err << "ostrel: " << path << ": " << std::strerror(errno) << '\n';
      return kExitFailure;
    }
  }
  io.err << "ostrel: " << argv.at(1) << " needs " << name << ", found in none of:";
  for (const std::string& path : places) io.err << ' ' << path;
  io.err << '\n';
  return kExitFailure;
}

}  // namespace ostrel::cli
