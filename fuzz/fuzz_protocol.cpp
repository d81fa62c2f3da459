// The transfer protocol driven by whatever the line and the user do: bytes
// arriving in any grouping (with the count the notice carries, which may be
// stale), line errors, poll ticks, cancel presses, reads that come short.
// The records go through the job's real record table, so every accepted
// payload also runs through the received-record handlers.
//
// Receiving, every record the program answered with 0x00 is counted once and
// nothing else is; sending, the program never offers a point beyond the job.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/point_record_line.h"
#include "document/job.h"
#include "document/transfer_commands.h"
#include "link/transfer_protocol.h"

namespace {

class FuzzPort : public ostrel::SerialPort {
 public:
  explicit FuzzPort(FuzzedDataProvider& fdp) : fdp_(fdp) {}
  std::string input;
  std::string written;
  bool open = false;

  bool Open(const ostrel::PortSettings&) override { return open = fdp_.ConsumeIntegralInRange<int>(0, 15) != 0; }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  int Read(std::uint8_t* buffer, int count) override {
    // More bytes may come in while the read waits; or the read times out.
    if (fdp_.ConsumeBool()) input += fdp_.ConsumeBytesAsString(fdp_.ConsumeIntegralInRange<std::size_t>(0, 64));
    const int n = std::min(count, static_cast<int>(input.size()));
    std::copy_n(input.begin(), n, buffer);
    input.erase(0, static_cast<std::size_t>(n));
    return n;
  }
  void Write(const std::uint8_t* bytes, int count) override {
    written.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  }
  void ClearBuffer(bool in, bool) override {
    if (in) input.clear();
  }
  int BytesWaiting() override { return static_cast<int>(input.size()); }
  void SetNotices(ostrel::SerialNotices* notices) override { notices_ = notices; }
  bool PumpNotices(int) override { return false; }

 private:
  FuzzedDataProvider& fdp_;
  ostrel::SerialNotices* notices_ = nullptr;
};

// Time moves on by sleeps, waits, and 10 ms at every look.
class FuzzClock : public ostrel::TransferClock {
 public:
  std::int64_t NowMs() override { return now += 10; }
  void Sleep(int ms) override { now += ms; }
  std::int64_t now = 0;
};

class FuzzHost : public ostrel::TransferHost {
 public:
  void RunPortSettings(ostrel::PortSettings&) override {}
  void ShowPortWarning() override {}
  void ShowOutcome(ostrel::TransferOutcome, std::string_view) override {}
  void SetRecordCount(std::int32_t) override {}
  void ProcessEvents() override {}
  void DisplayWait(int ms) override { clock.now += ms; }
  ostrel::TransferClock& Clock() override { return clock; }
  FuzzClock clock;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  // One job for the whole run (a fresh one builds a 3000-row table each
  // time), emptied of what a transfer reads or fills.
  static ostrel::Job job;
  job.JobLines.clear();
  job.RawStream.clear();
  job.HasRawData = false;
  job.PointMode = true;
  const bool sending = fdp.ConsumeBool();
  job.Direction = sending ? ostrel::TransferDirection::Send : ostrel::TransferDirection::Receive;
  // Send never starts without a point (the command stops before the dialog).
  const int points = fdp.ConsumeIntegralInRange<int>(sending ? 1 : 0, 5);
  for (int i = 0; i < points; ++i) {
    job.JobLines.push_back(ostrel::BuildPointRecordLine(
        fdp.ConsumeRandomLengthString(12), fdp.ConsumeRandomLengthString(12),
        fdp.ConsumeRandomLengthString(14), fdp.ConsumeRandomLengthString(14),
        fdp.ConsumeRandomLengthString(14)));
  }

  FuzzPort port(fdp);
  FuzzHost host;
  ostrel::JobTransferRecords records(job);
  ostrel::TransferProtocol protocol = ostrel::MakeJobProtocol(job, port, records, host);
  protocol.Start(ostrel::PortSettings{});
  for (int step = 0; step < 400 && !protocol.Closed() && fdp.remaining_bytes() > 0; ++step) {
    switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:
        protocol.OnLineError();
        break;
      case 1:
        protocol.OnPollTick();
        break;
      case 2:
        protocol.CancelButton();
        break;
      case 3: {
        // A notice whose count no longer matches what waits.
        port.input += fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<std::size_t>(0, 70));
        protocol.OnRxChar(fdp.ConsumeIntegralInRange<int>(0, 80));
        break;
      }
      default: {
        port.input += fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<std::size_t>(1, 70));
        protocol.OnRxChar(static_cast<int>(port.input.size()));
        break;
      }
    }
    protocol.ProcessCloseRequest();
  }

  if (protocol.RecordCount() < 0) __builtin_trap();
  if (sending && protocol.SendIndex() > points) __builtin_trap();
  if (!sending) {
    // Every record the program kept it answered with 0x00, and it answers
    // 0x00 for nothing else while receiving.
    const auto acks = std::count(port.written.begin(), port.written.end(), '\0');
    if (acks != protocol.RecordCount()) __builtin_trap();
  }
  return 0;
}
