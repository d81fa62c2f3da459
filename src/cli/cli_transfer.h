#pragma once
// What `ostrel receive` and `ostrel send` share: their arguments and the
// transfer dialog played on the terminal (SIGINT is the cancel button).
#include <atomic>
#include <functional>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "link/transfer_protocol.h"

namespace ostrel::cli {

struct TransferArgs {
  std::optional<std::string> port;
  std::optional<std::int32_t> baud;
  std::optional<std::int32_t> idleTimeoutSeconds;  // none: wait for ever
  bool failPastLimit = false;
  std::string file;
};

// Parses [--port NAME] [--baud RATE] [--idle-timeout SECONDS] FILE, and for
// a send also [--fail-past-limit]; nothing on a wrong flag, a missing value
// or file, or a rate or time that is no positive whole number.
std::optional<TransferArgs> ParseTransferArgs(const std::vector<std::string>& args, bool receiving);

// How a transfer on the command line ended.
enum class TransferEnd { Running, Finished, PortFailed, LineError, Cancelled, TimedOut };

// The transfer dialog on a terminal: stored port settings, then the flags;
// the record count on standard error as it goes; no display waits; SIGINT
// presses the cancel button.
class CliTransferHost : public TransferHost {
 public:
  CliTransferHost(std::ostream& err, const TransferArgs& args, bool receiving);
  ~CliTransferHost() override;

  void RunPortSettings(PortSettings& settings) override;
  void ShowPortWarning() override;
  void ShowOutcome(TransferOutcome outcome, std::string_view failure) override;
  void SetRecordCount(std::int32_t count) override;
  void ProcessEvents() override;
  void DisplayWait(int) override {}
  TransferClock& Clock() override { return clock_; }
  void PointLimitPassed(std::int32_t points) override;
  void Attach(TransferProtocol* protocol) override { protocol_ = protocol; }
  // Waits are told on standard error; an idle time-out ends as a cancel,
  // with its own words; a Ctrl-C is heard inside a record step too.
  void WaitNotice(TransferWait what, std::int64_t silentMs) override;
  std::int64_t IdleTimeoutMs() const override;
  void IdleTimedOut(TransferWait what, std::int64_t silentMs) override;
  void LookForCancel() override { ProcessEvents(); }

  // Set by the caller before the dialog runs: why the port did not open.
  std::function<PortOpenFailure()> openFailure;

  TransferEnd End() const;
  // The tool's exit code for that end: 0 only when the transfer finished;
  // a cancel is said on standard error.
  int ExitCode() const;
  std::int32_t Count() const { return count_; }

 private:
  std::ostream& err_;
  TransferArgs args_;
  bool receiving_;
  TransferProtocol* protocol_ = nullptr;
  SteadyClock clock_;
  TransferOutcome outcome_ = TransferOutcome::UnderWay;
  std::string portName_;
  bool portFailed_ = false;
  bool cancelled_ = false;
  bool timedOut_ = false;
  int pressesSeen_ = 0;
  std::int32_t count_ = 0;
};

}  // namespace ostrel::cli
