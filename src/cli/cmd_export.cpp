#include <array>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/gbk.h"
#include "base/point_record_line.h"
#include "cli/cli.h"
#include "cli/cli_job.h"
#include "document/export_command.h"
#include "document/job_commands.h"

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
    if (!IsPointJobInput(input, io)) return kExitFailure;
    // The points as Open reads them and Export writes them from the table,
    // with no table in between; those past the limit are told.
    StreamMessages messages(io.err);
    const std::vector<std::string> lines = NormalisePointLines(ReadPointJobLines(input, messages));
    if (StopForPointsLeftOut(messages, failPastLimit, io.err)) return kExitFailure;
    // A DXF file leaves out the points whose coordinates are not numbers;
    // they are named here.
    const bool dxf = *format == ExportFormat::Dxf || *format == ExportFormat::DxfHeader;
    ExportPointsFile(lines, output, *format, ExportUserFormat(DefaultSettingsDirs()),
                     NonNumberPoints::LeaveOut);
    if (dxf) {
      const std::vector<std::string> left = PointsWithoutNumberCoordinates(lines);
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
