#pragma once
// The command-line tool: one small function per subcommand, each returning
// the exit code. Output goes to streams that tests can replace.
#include <iosfwd>
#include <string>
#include <vector>

namespace ostrel::cli {

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// `args` are the arguments after the subcommand name.
int RunListing(const std::vector<std::string>& args, Streams io);
int RunExport(const std::vector<std::string>& args, Streams io);
// `ostrel export polar INPUT.TSM OUTPUT`; RunExport hands FORMAT "polar" here.
int RunExportPolar(const std::vector<std::string>& args, Streams io);
int RunImport(const std::vector<std::string>& args, Streams io);
int RunReceive(const std::vector<std::string>& args, Streams io);
int RunSend(const std::vector<std::string>& args, Streams io);
int RunPorts(const std::vector<std::string>& args, Streams io);
int RunPlan(const std::vector<std::string>& args, Streams io);
// `ostrel recover OUTPUT`: the most recent unfinished receive saved to OUTPUT.
int RunRecover(const std::vector<std::string>& args, Streams io);
// `ostrel measure INPUT NAME NAME...`: distance, bearing and height
// difference of two named points, area and perimeter of three or more.
int RunMeasure(const std::vector<std::string>& args, Streams io);
// `ostrel compute FORMAT INPUT OUTPUT [--report FILE] [--refraction K|off]`:
// points computed from a field book or raw-data file, and their report.
int RunCompute(const std::vector<std::string>& args, Streams io);

// How the subcommands that need Qt (the serial port's and the plan drawing;
// listed once, in src/cli/CMakeLists.txt) are run, given the whole argv: in this
// process (RunQtCommand), or by the companion program ostrel-qt
// (ExecQtCompanion), so that the `ostrel` program itself links no Qt and a
// file command starts without loading it.
using QtCommandRunner = int (*)(const std::vector<std::string>& argv, Streams io);

// Dispatches on argv[1]; prints usage and returns kExitUsage when unknown.
int Main(const std::vector<std::string>& argv, Streams io, QtCommandRunner runQt);
// The same with every subcommand run in this process (links Qt).
int Main(const std::vector<std::string>& argv, Streams io);
// The subcommand that needs Qt named by argv[1], in this process; usage
// and kExitUsage for any other. The program's main function has made the Qt
// application object; a subcommand that draws (QtCommandDraws) needs a
// QGuiApplication.
int RunQtCommand(const std::vector<std::string>& argv, Streams io);
bool QtCommandDraws(const std::string& command);

// Replaces this process by ostrel-qt with the same arguments; returns (with
// the reason on `io.err`) only when that program cannot be found or run.
int ExecQtCompanion(const std::vector<std::string>& argv, Streams io);

// `export` or `import` of a GIS format (geojson, kml, gpx, gpkg, shp,
// csv-lonlat), named by argv[1] and argv[2]. These need PROJ and GDAL, which
// the companion program ostrel-gis links and `ostrel` does not, so that no
// other command loads them (gis_dispatch.cpp).
bool IsGisCommand(const std::vector<std::string>& argv);
// Runs a GIS command in ostrel-gis (or says that this build has none).
int ExecGisCompanion(const std::vector<std::string>& argv, Streams io);
// A GIS command in this process (ostrel-gis itself; cmd_gis.cpp).
int RunGisCommand(const std::vector<std::string>& argv, Streams io);
void PrintUsage(std::ostream& err);

}  // namespace ostrel::cli
