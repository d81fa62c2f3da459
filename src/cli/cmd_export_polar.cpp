#include <ostream>

#include "cli/cli.h"

namespace ostrel::cli {

// Placeholder until the subcommand lands.
int RunExportPolar(const std::vector<std::string>& /*args*/, Streams io) {
  io.err << "ostrel: 'export polar' is not available yet\n";
  return kExitFailure;
}

}  // namespace ostrel::cli
