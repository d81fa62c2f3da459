#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr},
                           ostrel::cli::ExecQtCompanion);
}
