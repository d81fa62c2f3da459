#pragma once
// What the Linux drivers of the Windows programs' transfers share: a place
// on the Wine test prefix's C: drive with COM7 linked to the simulated
// instrument's pseudo-terminal, and a Windows program started there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/line_file.h"

namespace ostrel::test {

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

namespace fs = std::filesystem;

// A folder on the prefix's C: drive for one test, the Windows program
// copied to the prefix's bin folder, and COM7 linked to the simulator's
// terminal.
class WinePlace {
 public:
  WinePlace(const std::string& portPath, const std::string& program) {
    const fs::path drive = fs::path(Env("OSTREL_WINE_PREFIX")) / "drive_c" / "ostrel-tests";
    folder_ = drive / ("transfer-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(program, drive / "bin" / fs::path(program).filename(), fs::copy_options::overwrite_existing);
    link_ = fs::path(Env("OSTREL_WINE_PREFIX")) / "dosdevices" / "com7";
    std::error_code ec;
    fs::remove(link_, ec);
    fs::create_symlink(portPath, link_);
  }
  ~WinePlace() {
    std::error_code ec;
    fs::remove(link_, ec);
    fs::remove_all(folder_, ec);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteFileSafely(File(name), bytes);
    return name;
  }
  const fs::path& Folder() const { return folder_; }

 private:
  static inline int counter_ = 0;
  fs::path folder_;
  fs::path link_;
};

// A program of the prefix's bin folder started by Wine in the place's
// folder, its standard output and error going to a file there. `env`
// holds NAME=VALUE settings for it.
class WineTool {
 public:
  WineTool(const WinePlace& place, const std::string& program, const std::vector<std::string>& args,
           const std::vector<std::string>& env = {}) {
    err_ = place.File("stderr.txt");
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(place.Folder().c_str()) != 0) ::_exit(126);
      const int fd = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::setenv("WINEPREFIX", Env("OSTREL_WINE_PREFIX").c_str(), 1);
      ::setenv("WINEDEBUG", "-all", 1);
      ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::unsetenv("DISPLAY");
      for (const std::string& setting : env) {
        const std::size_t equals = setting.find('=');
        ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
      std::vector<std::string> all = {"wine", "C:\\ostrel-tests\\bin\\" + program};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("wine", argv.data());
      ::_exit(127);
    }
  }
  int Pid() const { return pid_; }
  // The exit code; -1 when it had to be killed. Wine's 53 (a missing DLL)
  // fails the test wherever it turns up.
  int Wait() {
    for (int i = 0; i < 6000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_NE(code, 53) << "the program did not start: a DLL is missing";
        return code;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    return -1;
  }
  std::string Err() const { return ReadFileBytes(err_); }

 private:
  int pid_ = -1;
  std::string err_;
};

}  // namespace ostrel::test
