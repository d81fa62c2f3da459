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

constexpr std::array<FormatName<ExportFormat>, 11> kFormats{{
    {"pts", ExportFormat::Pts},
    {"scs2002", ExportFormat::Scs2002},
    {"sv300", ExportFormat::Sv300},
    {"cass", ExportFormat::Cass},
    {"csv", ExportFormat::Csv},
    {"dxf", ExportFormat::Dxf},
    {"user", ExportFormat::UserDefined},
    {"dxf-header", ExportFormat::DxfHeader},
    {"landxml", ExportFormat::LandXml},
    {"gsi16", ExportFormat::Gsi16},
    {"sdr33", ExportFormat::Sdr33},
}};

// The file kind a message names.
const char* FileWord(ExportFormat format) {
  switch (format) {
    case ExportFormat::LandXml:
      return "LandXML";
    case ExportFormat::Gsi16:
      return "GSI-16";
    case ExportFormat::Sdr33:
      return "SDR33";
    default:
      return "DXF";
  }
}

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
    // DXF and LandXML files leave out the points whose coordinates are not
    // numbers, GSI-16 and SDR33 also those too large for their words; they
    // are named here.
    ExportPointsFile(lines, output, *format, ExportUserFormat(DefaultSettingsDirs()),
                     NonNumberPoints::LeaveOut);
    const std::vector<std::string> left = PointsFormatCannotWrite(lines, *format);
    if (!left.empty()) {
      const bool instrument = *format == ExportFormat::Gsi16 || *format == ExportFormat::Sdr33;
      io.err << "ostrel: 下列点的坐标不是数值" << (instrument ? "或超出该格式的位数" : "") << "，未写入 "
             << FileWord(*format) << " 文件：";
      for (std::size_t i = 0; i < left.size(); ++i) io.err << (i > 0 ? "、" : "") << GbkToUtf8(left[i]);
      io.err << '\n';
    }
    if (*format == ExportFormat::Gsi16 || *format == ExportFormat::Sdr33) {
      std::vector<std::string> written;
      for (const std::string& line : lines) {
        if (FormatCanWrite(*format, line)) written.push_back(line);
      }
      const std::vector<std::string> changes = InstrumentTextChanges(written);
      if (!changes.empty()) {
        io.err << "ostrel: 仪器只能显示英文字母、数字和符号，下列点号或特征码中的其他字符已写为 _：";
        for (std::size_t i = 0; i < changes.size(); ++i) io.err << (i > 0 ? "；" : "") << changes[i];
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
