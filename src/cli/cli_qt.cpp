// The subcommands that need Qt, run in this process: by the companion
// program ostrel-qt and by tests.
#include "cli/cli.h"

namespace ostrel::cli {

int RunQtCommand(const std::vector<std::string>& argv, Streams io) {
  const std::string& command = argv.at(1);
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  if (command == "receive") return RunReceive(rest, io);
  if (command == "send") return RunSend(rest, io);
  if (command == "ports") return RunPorts(rest, io);
  if (command == "plan") return RunPlan(rest, io);
  PrintUsage(io.err);
  return kExitUsage;
}

bool QtCommandDraws(const std::string& command) { return command == "plan"; }

int Main(const std::vector<std::string>& argv, Streams io) { return Main(argv, io, RunQtCommand); }

}  // namespace ostrel::cli
