// ostrel export GISFORMAT INPUT OUTPUT [--crs EPSG:NNNN] [--fail-past-limit]
// ostrel import GISFORMAT INPUT OUTPUT [--crs EPSG:NNNN] [--name-field F] [--code-field F] [--fail-past-limit]
// Run in ostrel-gis, the companion that links PROJ and GDAL.
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "document/job_commands.h"
#include "gis/coordinate_system.h"
#include "gis/gis_export.h"
#include "gis/gis_format.h"
#include "gis/gis_import.h"
#include "gis/gis_job.h"

namespace ostrel::cli {

namespace {

struct GisArguments {
  std::vector<std::string> files;  // FORMAT INPUT OUTPUT
  std::string system = gis::kLocalSystemCode;
  gis::GisFields fields;
  bool failPastLimit = false;
};

// The words after the subcommand; flags may come anywhere, as "--flag
// VALUE" or "--flag=VALUE". Nothing when they are not what the command
// takes (the reason on standard error).
std::optional<GisArguments> ParseArguments(const std::vector<std::string>& words, bool import,
                                           Streams io) {
  GisArguments parsed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.rfind("--", 0) != 0) {
      parsed.files.push_back(word);
      continue;
    }
    // The one flag without a value, taken by every export and import.
    if (word == kFailPastLimitOption) {
      parsed.failPastLimit = true;
      continue;
    }
    std::string flag = word;
    std::optional<std::string> value;
    if (const std::size_t eq = word.find('='); eq != std::string::npos) {
      flag = word.substr(0, eq);
      value = word.substr(eq + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    }
    if (!value) {
      io.err << "ostrel: " << flag << " needs a value\n";
      return std::nullopt;
    }
    if (flag == "--crs") {
      const std::optional<std::string> code = gis::ParseSystemArgument(*value);
      if (!code) {
        io.err << "ostrel: --crs takes EPSG:NNNN or local, not '" << *value << "'\n";
        return std::nullopt;
      }
      parsed.system = *code;
    } else if (import && flag == "--name-field") {
      parsed.fields.name = *value;
    } else if (import && flag == "--code-field") {
      parsed.fields.code = *value;
    } else {
      io.err << "ostrel: unknown option " << flag << '\n';
      return std::nullopt;
    }
  }
  if (parsed.files.size() != 3) return std::nullopt;
  return parsed;
}

int Export(const GisArguments& a, gis::GisFormat format, Streams io) {
  Job job;
  StreamMessages messages(io.err);
  if (!OpenPointJob(job, messages, a.files[1], io)) return kExitFailure;
  if (StopForPointsLeftOut(messages, a.failPastLimit, io.err)) return kExitFailure;
  // The points as Export writes them: the filled rows, numbers fitted.
  BuildLinesFromTable(job, messages);
  const gis::GisExportPlan plan = gis::PlanGisExport(job.JobLines, format, a.system);
  if (!plan.refusal.empty()) {
    io.err << "ostrel: " << plan.refusal << '\n';
    return kExitFailure;
  }
  if (!plan.misfits.empty()) {
    for (const std::string& misfit : plan.misfits) io.err << "ostrel: " << misfit << '\n';
    io.err << "ostrel: nothing written\n";
    return kExitFailure;
  }
  gis::WriteGisFile(a.files[2], format, plan.points.points, a.system);
  if (!plan.points.leftOut.empty()) {
    io.err << "ostrel: " << gis::LeftOutMessage(format, plan.points.leftOut) << '\n';
  }
  if (!plan.note.empty()) io.err << "ostrel: " << plan.note << '\n';
  return kExitOk;
}

int Import(const GisArguments& a, gis::GisFormat format, Streams io) {
  const gis::GisImportResult result = gis::ReadGisFile(a.files[1], format, a.system, a.fields);
  if (!result.misfits.empty()) {
    for (const std::string& misfit : result.misfits) io.err << "ostrel: " << misfit << '\n';
    io.err << "ostrel: nothing written\n";
    return kExitFailure;
  }
  Job job;
  StreamMessages messages(io.err);
  gis::TakeImportedPoints(job, messages, result.lines);
  // Points past the limit go to further files, as a receive's do; should a
  // step ever leave points out, the flag stops the write here.
  if (StopForPointsLeftOut(messages, a.failPastLimit, io.err)) return kExitFailure;
  SaveJobFileAs(job, messages, a.files[2], JobFileKind::CoordinateRecord);
  if (const std::string report = gis::ImportReport(result); !report.empty()) {
    io.err << "ostrel: " << report << '\n';
  }
  return kExitOk;
}

}  // namespace

int RunGisCommand(const std::vector<std::string>& argv, Streams io) {
  const bool import = argv.size() > 1 && argv[1] == "import";
  if (argv.size() < 3 || (!import && argv[1] != "export")) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const std::optional<gis::GisFormat> format =
      import ? gis::GisImportFormatNamed(argv[2]) : gis::GisExportFormatNamed(argv[2]);
  const std::optional<GisArguments> arguments =
      ParseArguments(std::vector<std::string>(argv.begin() + 2, argv.end()), import, io);
  if (!format || !arguments) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    return import ? Import(*arguments, *format, io) : Export(*arguments, *format, io);
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace ostrel::cli
