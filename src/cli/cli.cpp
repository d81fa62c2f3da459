#include "cli/cli.h"

#include <ostream>

#include "ostrel_version.h"

namespace ostrel::cli {

void PrintUsage(std::ostream& err) {
  err << "usage:\n"
         "  ostrel listing INPUT OUTPUT [--fail-past-limit]\n"
         "  ostrel export FORMAT INPUT OUTPUT [--fail-past-limit]   (FORMAT: pts scs2002 sv300 cass"
         " csv dxf user polar dxf-header)\n"
         "  ostrel import FORMAT INPUT OUTPUT [--fail-past-limit]   (FORMAT: pts scs2002 sv300 cass"
         " csv)\n"
         "  ostrel receive [--port NAME] [--baud RATE] [--idle-timeout SECONDS] OUTPUT\n"
         "  ostrel send [--port NAME] [--baud RATE] [--idle-timeout SECONDS] [--fail-past-limit]"
         " INPUT\n"
         "  ostrel ports\n"
         "  ostrel plan INPUT OUTPUT [--size WxH] [--fail-past-limit]   (OUTPUT: .svg or .png)\n"
         "  ostrel recover OUTPUT\n"
         "  ostrel --version | --help\n";
}

int Main(const std::vector<std::string>& argv, Streams io, QtCommandRunner runQt) {
  if (argv.size() < 2) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const std::string& command = argv[1];
  // Asked for, the version and the usage are the answer, not an error.
  if (command == "--version" && argv.size() == 2) {
    io.out << "ostrel " << OSTREL_VERSION << '\n';
    return kExitOk;
  }
  if (command == "--help" && argv.size() == 2) {
    PrintUsage(io.out);
    return kExitOk;
  }
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  if (command == "listing") return RunListing(rest, io);
  if (command == "export") return RunExport(rest, io);
  if (command == "import") return RunImport(rest, io);
  if (command == "receive" || command == "send" || command == "ports" || command == "plan") {
    return runQt(argv, io);
  }
  if (command == "recover") return RunRecover(rest, io);
  PrintUsage(io.err);
  return kExitUsage;
}

}  // namespace ostrel::cli
