#pragma once
// The built command-line tool run as a user runs it, for the tests of its
// contract: exit code, standard output and standard error.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ostrel::test {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct ToolPlace {
  std::string cwd;  // the folder it runs in; empty: the test's own
  std::string env;  // put before the command, e.g. "env -u DISPLAY"
};

// A shell word holding `s` exactly.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs `ostrel args...`; what it writes is caught in files of `dir`, read
// and removed again.
inline ToolRun RunTool(const TempDir& dir, const std::vector<std::string>& args,
                       const ToolPlace& place = {}) {
  std::string command;
  if (!place.cwd.empty()) command += "cd " + Quote(place.cwd) + " && ";
  if (!place.env.empty()) command += place.env + " ";
  command += Quote(OSTREL_CLI_BINARY);
  for (const std::string& a : args) command += " " + Quote(a);
  const std::string outPath = dir.File("stdout.txt");
  const std::string errPath = dir.File("stderr.txt");
  command += " >" + Quote(outPath) + " 2>" + Quote(errPath);
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = TempDir::Read(outPath);
  run.err = TempDir::Read(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

}  // namespace ostrel::test
