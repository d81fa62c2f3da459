// The subcommands that need Qt, run in this process: by the companion
// program ostrel-qt and by tests.
#include <algorithm>
#include <cstddef>

#include "cli/cli.h"
#include "ostrel_qt_command_runners.h"
#include "ostrel_qt_commands.h"

namespace ostrel::cli {

namespace {

// The entry of kQtCommands named `name`, or kQtCommands.size().
std::size_t QtCommandIndex(const std::string& name) {
  const auto found = std::ranges::find(kQtCommands, name, &QtCommand::name);
  return static_cast<std::size_t>(found - kQtCommands.begin());
}

}  // namespace

int RunQtCommand(const std::vector<std::string>& argv, Streams io) {
  const std::size_t index = QtCommandIndex(argv.at(1));
  if (index == kQtCommands.size()) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  return kQtCommandRunners[index](rest, io);
}

bool QtCommandDraws(const std::string& command) {
  const std::size_t index = QtCommandIndex(command);
  return index < kQtCommands.size() && kQtCommands[index].draws;
}

int Main(const std::vector<std::string>& argv, Streams io) { return Main(argv, io, RunQtCommand); }

}  // namespace ostrel::cli
