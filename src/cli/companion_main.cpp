// ostrel-qt: the companion program that `ostrel` hands `receive`, `send`,
// `ports` and `plan` to (see qt_companion.h). It takes the same arguments as
// `ostrel` and works as `ostrel` would, settings included: they are looked
// up beside the `ostrel` that started it, not beside this program.
#include <cstdlib>
#include <iostream>

#include "base/platform.h"
#include "base/settings_dirs.h"
#include "cli/cli.h"
#include "cli/qt_companion.h"

int main(int argc, char** argv) {
  if (const char* dir = std::getenv(ostrel::cli::kCompanionProgramDirVariable)) {
    ostrel::UseProgramDir(dir);
    ostrel::platform::SetEnvironment(ostrel::cli::kCompanionProgramDirVariable, std::nullopt);
  }
  std::vector<std::string> args(argv, argv + argc);
  return ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr});
}
