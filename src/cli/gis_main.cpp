// ostrel-gis: the companion program that `ostrel` hands the export and
// import of the GIS formats to (cli.h, IsGisCommand). It links PROJ and
// GDAL, which `ostrel` does not, and takes the same arguments.
#include <cstdlib>
#include <iostream>

#include "base/settings_dirs.h"
#include "cli/cli.h"
#include "cli/qt_companion.h"

int main(int argc, char** argv) {
  if (const char* dir = std::getenv(ostrel::cli::kCompanionProgramDirVariable)) {
    ostrel::UseProgramDir(dir);
    ::unsetenv(ostrel::cli::kCompanionProgramDirVariable);
  }
  std::vector<std::string> args(argv, argv + argc);
  return ostrel::cli::RunGisCommand(args, ostrel::cli::Streams{std::cout, std::cerr});
}
