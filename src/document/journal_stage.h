#pragma once
// The receive journal as a stage of a receive: it stands between the
// protocol and the job's sink, so a record the protocol accepts is written
// to the journal and on the disk before it goes on to the job, and the
// journal is marked just before the instrument is told the record arrived.
//
//   TransferProtocol -> JournalStage -> JobTransferRecords (the job)
//
// Whatever else the protocol asks (the kind table, the lines of a send, the
// end) passes through unchanged.
#include "document/receive_journal.h"
#include "link/transfer_protocol.h"

namespace ostrel {

class JournalStage : public TransferRecords {
 public:
  // Both outlive the stage.
  JournalStage(ReceiveJournal& journal, TransferRecords& next) : journal_(journal), next_(next) {}

  // Journals the record, then hands it on. A journal that cannot be written
  // throws (FileError) before the record goes on: the protocol then leaves it
  // unacknowledged and ends the receive.
  void Accept(const TransferKind& kind, const std::uint8_t* payload) override;
  void Acknowledging() override;

  std::optional<TransferKind> FindKind(std::uint8_t typeByte) const override {
    return next_.FindKind(typeByte);
  }
  void ReceiveStarting() override { next_.ReceiveStarting(); }
  void Announced(const TransferKind& kind) override { next_.Announced(kind); }
  std::size_t LineCount() const override { return next_.LineCount(); }
  const std::string& Line(std::size_t index) const override { return next_.Line(index); }
  void Finished(bool pointMode) override { next_.Finished(pointMode); }
  void BuildCoded(const std::string& line, std::uint8_t* buffer) override {
    next_.BuildCoded(line, buffer);
  }
  void BuildFixedText(const std::string& line, std::uint8_t* buffer) override {
    next_.BuildFixedText(line, buffer);
  }

 private:
  ReceiveJournal& journal_;
  TransferRecords& next_;
};

}  // namespace ostrel
