#include <ostream>

#include "cli/cli.h"

namespace ostrel::cli {

// Placeholder until the subcommand lands.
int RunSend(const std::vector<std::string>& /*args*/, Streams io) {
  io.err << "ostrel: 'send' is not available yet\n";
  return kExitFailure;
}

}  // namespace ostrel::cli
