// ostrel-qt: the companion program that `ostrel` hands `receive`, `send`,
// `ports` and `plan` to (see qt_companion.h). It takes the same arguments as
// `ostrel` and works as `ostrel` would, settings included: they are looked
// up beside the `ostrel` that started it, not beside this program.
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "base/settings_dirs.h"
#include "cli/cli.h"
#include "cli/qt_companion.h"

int main(int argc, char** argv) {
  // As in ostrel: a closed standard output or error never ends a command.
  std::signal(SIGPIPE, SIG_IGN);
  if (const char* dir = std::getenv(ostrel::cli::kCompanionProgramDirVariable)) {
    ostrel::UseProgramDir(dir);
    ::unsetenv(ostrel::cli::kCompanionProgramDirVariable);
  }
  std::vector<std::string> args(argv, argv + argc);
  return ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr});
}
