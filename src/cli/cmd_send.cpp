// ostrel send [--port NAME] [--baud RATE] INPUT
//
// Opens INPUT as a point job, rebuilds it as Send does and sends it with the
// transfer dialog's exchange.
#include <exception>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "cli/cli_transfer.h"
#include "cli/tool_serial.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "document/transfer_commands.h"

namespace ostrel::cli {

int RunSend(const std::vector<std::string>& args, Streams io) {
  const auto parsed = ParseTransferArgs(args, /*receiving=*/false);
  if (!parsed) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    Job job;
    StreamMessages messages(io.err, "ostrel: ");
    // Whatever its name, the file is read as point record lines.
    OpenJobFileAs(job, messages, parsed->file, JobFileKind::CoordinateRecord);
    if (StopForPointsLeftOut(messages, parsed->failPastLimit, io.err)) return kExitFailure;

    const std::unique_ptr<SerialPort> serial = MakeToolSerialPort();
    SerialPort& port = *serial;
    CliTransferHost host(io.err, *parsed, /*receiving=*/false);
    host.openFailure = [&port] { return port.OpenFailure(); };
    // Coordinates the 32-byte form cannot carry refuse the send, with the
    // desktop's question on standard error. Names and codes that go out as
    // '#' are listed there; the send goes on.
    const bool ran =
        SendJob(job, messages, [&](Job& j) { return RunTransferDialog(j, port, host); },
                {UnfitCoordinates::Refuse, UnshownCharacters::ReportAndSend});
    if (!ran) {
      if (job.JobLines.empty()) io.err << "ostrel: " << parsed->file << " 中没有可发送的点\n";
      return kExitFailure;
    }
    return host.ExitCode();
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace ostrel::cli
