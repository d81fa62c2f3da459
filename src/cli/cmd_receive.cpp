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
// have saved it, then deletes that journal.
#include <exception>
#include <ostream>

#include "serial/qt_serial_port.h"
#include "cli/cli.h"
#include "cli/cli_transfer.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"
#include "document/transfer_commands.h"

namespace ostrel::cli {

namespace {

void SaveReceived(Job& job, JobPrompts& prompts, const std::string& path) {
  if (job.PointMode) {
    BuildLinesFromTable(job, prompts);
    WriteLineFile(path, job.JobLines);
    return;
  }
  const std::string ext = FileExtension(path);
  if ((ext == ".TSM" || ext == ".tsm") && job.HasRawData) {
    WriteFileSafely(path, job.RawStream);
  } else {
    WriteLineFile(path, job.JobLines);
  }
}

}  // namespace

int RunReceive(const std::vector<std::string>& args, Streams io) {
  const auto parsed = ParseTransferArgs(args);
  if (!parsed) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    EnsureQtApplication();
    Job job;
    CliPrompts prompts(io.err);
    QtSerialPort port;
    CliTransferHost host(io.err, *parsed, /*receiving=*/true);
    host.openFailure = [&port] { return port.OpenFailure(); };
    TransferResult result;
    MenuReceiveClick(job, prompts,
                     WithReceiveJournal([&](Job& j) { return result = RunTransferDialog(j, port, host); },
                                        ReceiveJournalFolder()));

    if (result.recordCount > 0) {
      SaveReceived(job, prompts, parsed->file);
      FinishReceiveJournal(job, parsed->file);
    }
    switch (host.End()) {
      case TransferEnd::Finished: return kExitOk;
      case TransferEnd::Cancelled: io.err << "ostrel: 已取消\n"; return kExitFailure;
      default: return kExitFailure;
    }
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
}

int RunRecover(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    std::shared_ptr<ReceiveJournal> journal;
    for (const UnfinishedJournal& found : FindUnfinishedJournals(ReceiveJournalFolder())) {
      journal = ReceiveJournal::OpenUnfinished(found.path);
      if (journal) break;
    }
    if (!journal) {
      io.err << "ostrel: 没有未完成的接收可以恢复\n";
      return kExitFailure;
    }
    Job job;
    CliPrompts prompts(io.err);
    RestoreReceive(job, prompts, journal);
    SaveReceived(job, prompts, args[0]);
    FinishReceiveJournal(job, args[0]);
    io.err << "已恢复记录数: " << RecordsToRestore(journal->Contents(), CurrentBootId()).size() << "\n";
    return kExitOk;
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace ostrel::cli
