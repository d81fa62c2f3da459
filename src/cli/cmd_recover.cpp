// ostrel recover OUTPUT
//
// Saves the most recent unfinished receive (its journal) to OUTPUT as
// receive would have saved it, then deletes that journal. A file command:
// it needs no serial port, so it lives apart from receive.
#include <exception>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_job.h"
#include "document/job.h"
#include "document/job_commands.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"

namespace ostrel::cli {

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
    StreamMessages messages(io.err, "ostrel: ");
    RestoreReceivedJob(job, messages, journal);
    SaveJobFileAs(job, messages, args[0], JobFileKindOf(args[0]));
    io.err << "已恢复记录数: " << RecordsToRestore(journal->Contents(), CurrentBootId()).size() << "\n";
    return kExitOk;
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace ostrel::cli
