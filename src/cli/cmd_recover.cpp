// ostrel recover OUTPUT
//
// Saves the most recent unfinished receive (its journal) to OUTPUT as
// receive would have saved it (points past the 15999th in further files),
// then deletes that journal. Damage skipped in it, and journals that cannot
// be restored at all, are named on standard error. A file command:
// it needs no serial port, so it lives apart from receive.
#include <exception>
#include <memory>
#include <vector>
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
    const std::string folder = ReceiveJournalFolder();
    std::shared_ptr<ReceiveJournal> journal;
    for (const UnfinishedJournal& found : FindUnfinishedJournals(folder)) {
      journal = ReceiveJournal::OpenUnfinished(found.path);
      if (journal) break;
    }
    // Journals that cannot be restored are named, whatever else is found:
    // they are kept, and nothing else will say they are there.
    const std::vector<UnreadableJournal> unreadable = FindUnreadableJournals(folder);
    for (const UnreadableJournal& u : unreadable) {
      io.err << "ostrel: 接收记录文件 " << u.path << " 无法恢复：" << u.reason << "。该文件已保留。\n";
    }
    if (!journal) {
      if (unreadable.empty()) io.err << "ostrel: 没有未完成的接收可以恢复\n";
      return kExitFailure;
    }
    Job job;
    StreamMessages messages(io.err, "ostrel: ");
    RestoreReceivedJob(job, messages, journal);
    SaveJobFileAs(job, messages, args[0], JobFileKindOf(args[0]));
    io.err << "已恢复记录数: " << RecordsToRestore(journal->Contents(), CurrentBootId()).size() << "\n";
    if (!journal->KeptAs().empty()) {
      io.err << "ostrel: 接收记录文件有损坏，没有删除，已保留为 " << journal->KeptAs() << "\n";
    }
    return kExitOk;
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace ostrel::cli
