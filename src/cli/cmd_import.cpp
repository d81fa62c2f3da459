#include <ostream>

#include "cli/cli.h"

namespace ostrel::cli {

// Placeholder until the subcommand lands.
int RunImport(const std::vector<std::string>& /*args*/, Streams io) {
  io.err << "ostrel: 'import' is not available yet\n";
  return kExitFailure;
}

}  // namespace ostrel::cli
