#include <array>
#include <exception>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/exchange_prompts.h"
#include "base/gbk.h"
#include "document/job_commands.h"
#include "document/export_command.h"

namespace ostrel::cli {

namespace {

struct FormatName {
  std::string_view name;
  ExportFormat format;
};

constexpr std::array<FormatName, 8> kFormats{{
    {"pts", ExportFormat::Pts},
    {"scs2002", ExportFormat::Scs2002},
    {"sv300", ExportFormat::Sv300},
    {"cass", ExportFormat::Cass},
    {"csv", ExportFormat::Csv},
    {"dxf", ExportFormat::Dxf},
    {"user", ExportFormat::UserDefined},
    {"dxf-header", ExportFormat::DxfHeader},
}};

}  // namespace

// ostrel export FORMAT INPUT OUTPUT: the point job INPUT opened as Open
// does and exported as Export writes it, the format's filter entry chosen.
int RunExport(const std::vector<std::string>& args, Streams io) {
  // The polar list is built from raw measurement data, not from points.
  if (!args.empty() && args[0] == "polar") {
    return RunExportPolar(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  if (args.size() != 3) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const FormatName* chosen = nullptr;
  for (const FormatName& f : kFormats) {
    if (f.name == args[0]) chosen = &f;
  }
  if (chosen == nullptr) {
    io.err << "ostrel: unknown export format '" << args[0] << "'\n";
    PrintUsage(io.err);
    return kExitUsage;
  }
  const std::string& input = args[1];
  const std::string& output = args[2];
  if (JobFileKindOf(input) != JobFileKind::CoordinateRecord) {
    io.err << "ostrel: " << input << " is not a point job (.BDT or .bdt)\n";
    return kExitFailure;
  }
  try {
    Job job;
    ExchangePrompts prompts(io.err);
    OpenJobFile(job, prompts, input);
    prompts.SetSaveChoice(output, static_cast<int>(chosen->format));
    // A DXF file leaves out the points whose coordinates are not numbers
    // (the export's question answered Yes); they are named here.
    const bool dxf =
        chosen->format == ExportFormat::Dxf || chosen->format == ExportFormat::DxfHeader;
    prompts.SetYesNoAnswer(dxf);
    MenuJobExportClick(job, prompts);
    if (dxf) {
      const std::vector<std::string> left = PointsWithoutNumberCoordinates(job.JobLines);
      if (!left.empty()) {
        io.err << "ostrel: 下列点的坐标不是数值，未写入 DXF 文件：";
        for (std::size_t i = 0; i < left.size(); ++i) io.err << (i > 0 ? "、" : "") << GbkToUtf8(left[i]);
        io.err << '\n';
      }
    }
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
