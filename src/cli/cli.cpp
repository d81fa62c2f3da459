#include "cli/cli.h"

#include <algorithm>
#include <ostream>

#include "cli/escaped_stream.h"
#include "ostrel_qt_commands.h"
#include "ostrel_version.h"

namespace ostrel::cli {

void PrintUsage(std::ostream& err) {
  err << "usage:\n"
         "  ostrel listing INPUT OUTPUT [--fail-past-limit]\n"
         "  ostrel export FORMAT INPUT OUTPUT [--fail-past-limit]   (FORMAT: pts scs2002 sv300 cass"
         " csv dxf user polar dxf-header\n"
         "      landxml gsi16 sdr33)\n"
         "  ostrel import FORMAT INPUT OUTPUT [--fail-past-limit]   (FORMAT: pts scs2002 sv300 cass"
         " csv gsi sdr rw5 landxml)\n"
         "  ostrel export GISFORMAT INPUT OUTPUT [--crs EPSG:NNNN|local] [--fail-past-limit]\n"
         "      (GISFORMAT: geojson kml gpx gpkg shp csv-lonlat)\n"
         "  ostrel import GISFORMAT INPUT OUTPUT [--crs EPSG:NNNN|local] [--name-field FIELD]\n"
         "      [--code-field FIELD] [--fail-past-limit]   (GISFORMAT: geojson kml gpx gpkg shp)\n"
         "  ostrel receive [--port NAME] [--baud RATE] [--idle-timeout SECONDS] OUTPUT\n"
         "  ostrel send [--port NAME] [--baud RATE] [--idle-timeout SECONDS] [--fail-past-limit]"
         " INPUT\n"
         "  ostrel ports\n"
         "  ostrel plan INPUT OUTPUT [--size WxH] [--fail-past-limit]   (OUTPUT: .svg or .png)\n"
         "  ostrel plan INPUT OUTPUT.pdf [--scale 1:N] [--paper A4|A3] [--fail-past-limit]\n"
         "  ostrel measure INPUT NAME NAME...\n"
         "  ostrel compute FORMAT INPUT OUTPUT [--report FILE] [--refraction K|off]"
         " [--fail-past-limit]   (FORMAT: gsi sdr rw5 tsm)\n"
         "  ostrel recover OUTPUT\n"
         "  ostrel --version | --help\n";
}

namespace {

int Dispatch(const std::vector<std::string>& argv, Streams io, QtCommandRunner runQt) {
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
  if (IsGisCommand(argv)) return ExecGisCompanion(argv, io);
  if (command == "listing") return RunListing(rest, io);
  if (command == "export") return RunExport(rest, io);
  if (command == "import") return RunImport(rest, io);
  if (std::ranges::any_of(kQtCommands, [&](const QtCommand& qt) { return qt.name == command; }))
    return runQt(argv, io);
  if (command == "recover") return RunRecover(rest, io);
  if (command == "measure") return RunMeasure(rest, io);
  if (command == "compute") return RunCompute(rest, io);
  PrintUsage(io.err);
  return kExitUsage;
}

}  // namespace

int Main(const std::vector<std::string>& argv, Streams io, QtCommandRunner runQt) {
  // Messages name what the user's files hold: never raw to the terminal.
  EscapedStream err(io.err);
  return Dispatch(argv, Streams{io.out, err}, runQt);
}

}  // namespace ostrel::cli
