// ostrel-gis: the companion program that `ostrel` hands the export and
// import of the GIS formats to (cli.h, IsGisCommand). It links PROJ and
// GDAL, which `ostrel` does not, and takes the same arguments.
#include <cstdlib>
#include <iostream>

#include "base/settings_dirs.h"
#include "cli/cli.h"
#include "cli/escaped_stream.h"
#include "cli/qt_companion.h"

int main(int argc, char** argv) {
  if (const char* dir = std::getenv(ostrel::cli::kCompanionProgramDirVariable)) {
    ostrel::UseProgramDir(dir);
    ::unsetenv(ostrel::cli::kCompanionProgramDirVariable);
  }
  std::vector<std::string> args(argv, argv + argc);
  // Messages name what the user's files hold: never raw to the terminal.
  ostrel::cli::EscapedStream err(std::cerr);
  return ostrel::cli::RunGisCommand(args, ostrel::cli::Streams{std::cout, err});
}
