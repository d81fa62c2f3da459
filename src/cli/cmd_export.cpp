#include <ostream>

#include "cli/cli.h"

namespace ostrel::cli {

// Placeholder until the subcommand lands.
int RunExport(const std::vector<std::string>& /*args*/, Streams io) {
  io.err << "ostrel: 'export' is not available yet\n";
  return kExitFailure;
}

}  // namespace ostrel::cli
