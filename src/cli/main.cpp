#include <csignal>
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  // A reader of standard output or error that went away (`ostrel ... | head`)
  // must not end the command, least of all a receive with records unsaved:
  // such writes fail quietly instead. Kept across the exec of ostrel-qt.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  return ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr},
                           ostrel::cli::ExecQtCompanion);
}
