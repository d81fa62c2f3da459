#include <array>
#include <exception>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "base/gbk.h"
#include "document/export_command.h"

namespace ostrel::cli {

namespace {

constexpr std::array<FormatName<ExportFormat>, 8> kFormats{{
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
// does and exported as Export writes it in that format.
int RunExport(const std::vector<std::string>& given, Streams io) {
  std::vector<std::string> args = given;
  // The polar list never leaves points out; the option changes nothing there.
  const bool failPastLimit = TakeFlag(args, kFailPastLimitOption);
  // The polar list is built from raw measurement data, not from points.
  if (!args.empty() && args[0] == "polar") {
    return RunExportPolar(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  if (args.size() != 3) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const std::optional<ExportFormat> format = FindFormat(kFormats, args[0]);
  if (!format) {
    io.err << "ostrel: unknown export format '" << args[0] << "'\n";
    PrintUsage(io.err);
    return kExitUsage;
  }
  const std::string& input = args[1];
  const std::string& output = args[2];
  try {
    Job job;
    StreamMessages messages(io.err);
    if (!OpenPointJob(job, messages, input, io)) return kExitFailure;
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    // A DXF file leaves out the points whose coordinates are not numbers;
    // they are named here.
    const bool dxf = *format == ExportFormat::Dxf || *format == ExportFormat::DxfHeader;
    ExportPointsFile(job, messages, output, *format, ExportUserFormat(DefaultSettingsDirs()),
                     NonNumberPoints::LeaveOut);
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
