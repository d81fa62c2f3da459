#include <ostream>

#include "cli/cli.h"

namespace ostrel::cli {

int RunExport(const std::vector<std::string>& args, Streams io) {
  // The polar list is built from raw measurement data, not from points.
  if (!args.empty() && args[0] == "polar") {
    return RunExportPolar(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  io.err << "ostrel: 'export' is not available yet\n";
  return kExitFailure;
}

}  // namespace ostrel::cli
