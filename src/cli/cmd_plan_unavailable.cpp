// `ostrel plan` in a build of the tool without Qt (ostrel.exe): the plan is
// drawn by the desktop program's renderer, which needs Qt's libraries.
#include <ostream>

#include "cli/cli.h"

namespace ostrel::cli {

int RunPlan(const std::vector<std::string>&, Streams io) {
  io.err << "ostrel: plan needs the desktop program's Qt libraries, which this ostrel does not have;"
            " open the job in the desktop program to draw its plan\n";
  return kExitFailure;
}

}  // namespace ostrel::cli
