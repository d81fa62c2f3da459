// ostrel receive [--port NAME] [--baud RATE] OUTPUT
//
// Receives from the instrument with the transfer dialog's exchange and saves
// what was accepted to OUTPUT as Save writes the received job: points as a
// point job, measurements as raw blocks (OUTPUT ending in .TSM/.tsm, with raw
// data) or as the listing text.
//
// Every accepted record goes to a receive journal first; the journal is
// deleted once OUTPUT is written. A receive that never got that far (killed,
// a failed write) leaves its records there for
//
// ostrel recover OUTPUT
//
// which saves the most recent unfinished receive to OUTPUT as receive would
// have saved it, then deletes that journal (cmd_recover.cpp).
#include <exception>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "cli/cli_transfer.h"
#include "cli/tool_serial.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"
#include "document/transfer_commands.h"

namespace ostrel::cli {

int RunReceive(const std::vector<std::string>& args, Streams io) {
  const auto parsed = ParseTransferArgs(args, /*receiving=*/true);
  if (!parsed) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    Job job;
    StreamMessages messages(io.err, "ostrel: ");
    const std::unique_ptr<SerialPort> serial = MakeToolSerialPort();
    SerialPort& port = *serial;
    CliTransferHost host(io.err, *parsed, /*receiving=*/true);
    host.openFailure = [&port] { return port.OpenFailure(); };
    TransferResult result;
    ReceiveIntoNewJob(
        job, messages,
        WithReceiveJournal([&](Job& j) { return result = RunTransferDialog(j, port, host); },
                           ReceiveJournalFolder()));

    // Saved as Save As saves to a name, the kind taken from its extension.
    if (result.recordCount > 0) {
      SaveJobFileAs(job, messages, parsed->file, JobFileKindOf(parsed->file));
    }
    return host.ExitCode();
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace ostrel::cli
