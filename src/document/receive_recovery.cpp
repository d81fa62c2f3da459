#include "document/receive_recovery.h"

#include <ctime>

#include "base/platform.h"
#include "document/job_commands.h"

namespace ostrel {

std::int32_t ReplayReceivedRecords(const std::vector<JournalRecord>& journalRecords,
                                   TransferRecords& records, Job& job) {
  bool pointMode = job.PointMode;
  records.ReceiveStarting();
  std::int32_t taken = 0;
  std::vector<std::uint8_t> payload;
  for (const JournalRecord& record : journalRecords) {
    const std::optional<TransferKind> kind = records.FindKind(record.kind);
    if (!kind || static_cast<std::size_t>(kind->payloadLength) != record.bytes.size()) continue;
    pointMode = kind->pointKind;
    records.Announced(*kind);
    payload.assign(record.bytes.begin(), record.bytes.end());
    payload.push_back(0);
    records.Accept(*kind, payload.data());
    ++taken;
  }
  records.Finished(pointMode);
  return taken;
}

bool RestoreReceive(Job& job, JobPrompts& prompts, std::shared_ptr<ReceiveJournal> journal) {
  if (!ConfirmNewJob(job, prompts)) return false;
  RestoreReceivedJob(job, prompts, std::move(journal));
  return true;
}

void RestoreReceivedJob(Job& job, JobMessages& messages, std::shared_ptr<ReceiveJournal> journal) {
  const std::vector<JournalRecord> kept = RecordsToRestore(journal->Contents(), CurrentBootId());
  std::int32_t taken = 0;
  ReceiveIntoNewJob(job, messages, [&](Job& j) {
    JobTransferRecords records(j);
    TransferResult result;
    result.recordCount = taken = ReplayReceivedRecords(kept, records, j);
    return result;
  });
  job.Modified = true;
  // The records behind damage came back too; what was skipped, and where, is told.
  const std::string damage = JournalDamageText(journal->Path(), journal->Contents());
  const std::string left = RecordsLeftText(journal->Path(), journal->Contents().records.size() - kept.size(),
                                           kept.size() - static_cast<std::size_t>(taken));
  job.Journal = std::move(journal);
  if (!damage.empty()) messages.ShowMessage(damage, kWarningCaption, MessageIcon::Warning);
  if (!left.empty()) messages.ShowMessage(left, kWarningCaption, MessageIcon::Warning);
}

std::string RecordsLeftText(std::string_view path, std::size_t unacknowledged, std::size_t unknown) {
  if (unacknowledged + unknown == 0) return {};
  std::string text = "接收记录文件 " + std::string(path) + " 中有 " + std::to_string(unacknowledged + unknown) +
                     " 条完好的记录没有恢复：";
  if (unacknowledged > 0) {
    text += std::to_string(unacknowledged) + " 条在程序向全站仪确认之前中断（全站仪认为它没有传送成功）";
  }
  if (unknown > 0) {
    if (unacknowledged > 0) text += "；";
    text += std::to_string(unknown) + " 条的类型或长度不是本程序认识的记录";
  }
  return text + "。";
}

TransferDialogFn WithReceiveJournal(TransferDialogFn runDialog, std::string folder) {
  return [runDialog = std::move(runDialog), folder = std::move(folder)](Job& job) {
    job.Journal = std::make_shared<ReceiveJournal>(folder);
    TransferResult result = runDialog(job);
    // A receive that accepted nothing leaves no journal behind.
    if (!job.Journal->OnDisk()) job.Journal.reset();
    return result;
  };
}

namespace {

std::string LocalTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  const std::tm local = platform::LocalTime(t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::string RestoreQuestion(const UnfinishedJournal& journal) {
  return "上次于 " + LocalTime(journal.startedAt) + " 从全站仪接收的 " +
         std::to_string(journal.records) +
         " 条记录尚未保存。\n是否恢复这些记录？\n\n恢复：作为未命名的工作文件打开\n以后：下次启动时再提示\n放弃：删除这些记录";
}

std::string DiscardQuestion(const UnfinishedJournal& journal) {
  return "放弃后，于 " + LocalTime(journal.startedAt) + " 接收的 " +
         std::to_string(journal.records) + " 条记录将无法恢复。确定要放弃吗？";
}

}  // namespace ostrel
