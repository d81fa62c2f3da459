#pragma once
// `ostrel` links no Qt, so that its file commands start without loading Qt
// and ICU. The subcommands that do need Qt (the serial port, the plan
// drawing) live in the companion program ostrel-qt, which `ostrel` execs in
// its own place: same process, same arguments, streams and exit code.
#include <string>
#include <vector>

namespace ostrel::cli {

inline constexpr const char* kCompanionName = "ostrel-qt";
// The companion that runs the GIS formats' export and import (PROJ and
// GDAL), found in the same places as ostrel-qt.
inline constexpr const char* kGisCompanionName = "ostrel-gis";

// How `ostrel` tells ostrel-qt the folder `ostrel` runs from, where the
// settings are looked up as if `ostrel` itself ran the command.
inline constexpr const char* kCompanionProgramDirVariable = "OSTREL_PROGRAM_DIR";

// Where ostrel-qt is looked for, in this order, for an `ostrel` in
// `programDir`: beside it (the build tree), the library-executables folder
// relative to it (an installed or unpacked package), then the folder it was
// configured to be installed into and the Debian package's folder (an
// `ostrel` copied elsewhere).
std::vector<std::string> CompanionCandidates(const std::string& programDir,
                                             const char* name = kCompanionName);

// Replaces this process by the companion `name` with the same arguments;
// returns (with the reason on `io.err`) only when it cannot be found or run.
struct Streams;
int ExecCompanion(const char* name, const std::vector<std::string>& argv, Streams io);

}  // namespace ostrel::cli
