#pragma once
// A receive kept in its journal (document/receive_journal.h) and brought
// back: the journal's records go through the same sink and the same Receive
// command a live receive uses, so the restored job is the one Receive would
// have left.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"
#include "document/receive_journal.h"
#include "document/transfer_commands.h"

namespace ostrel {

// Hands the records to `records` as the protocol hands accepted records:
// each kind announced (setting the job's mode), its payload accepted, the
// raw stream started afresh. A record whose kind the table does not know
// or whose length is not the kind's is left out. Returns the records taken.
std::int32_t ReplayReceivedRecords(const std::vector<JournalRecord>& journalRecords,
                                   TransferRecords& records, Job& job);

// Receive with the journal's records in place of the transfer dialog: New
// first (Cancel in its save question ends it: false), then
// RestoreReceivedJob.
bool RestoreReceive(Job& job, JobPrompts& prompts, std::shared_ptr<ReceiveJournal> journal);
// Its work after New's question: NewJob (the job's changes given up), the
// journal's records, then Receive's point or measurement outcome. The job
// is left untitled and changed, holding the journal until it is saved or
// dropped. Damage the journal's reader skipped is told (JournalDamageText).
// Whole records not given back are told too (RecordsLeftText).
void RestoreReceivedJob(Job& job, JobMessages& messages, std::shared_ptr<ReceiveJournal> journal);

// The words for whole records of the journal at `path` that a restore does
// not give back (UTF-8): `unacknowledged` never acknowledged to the
// instrument, `unknown` of a kind or length the table does not know. Empty
// when there are none.
std::string RecordsLeftText(std::string_view path, std::size_t unacknowledged, std::size_t unknown);

// A transfer dialog that receives into a new journal in `folder`.
TransferDialogFn WithReceiveJournal(TransferDialogFn runDialog, std::string folder);

// The text of the question offered at start (UTF-8): when the receive
// started (local time) and how many records it holds.
std::string RestoreQuestion(const UnfinishedJournal& journal);
std::string DiscardQuestion(const UnfinishedJournal& journal);

}  // namespace ostrel
