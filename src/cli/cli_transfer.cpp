#include "cli/cli_transfer.h"

#include <charconv>
#include <ostream>

#include "cli/console.h"
#include "cli/tool_serial.h"
#include "document/job.h"
#include "link/port_list.h"
#include "link/port_settings.h"

namespace ostrel::cli {

namespace {

// Ctrl-C presses the cancel button; the handler only counts presses, the
// transfer looks at the count where the dialog lets events run.
std::atomic<int> g_cancelPresses{0};

void OnInterrupt() { g_cancelPresses.fetch_add(1); }

}  // namespace

namespace {

std::optional<std::int32_t> PositiveWholeNumber(const std::string& text) {
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TransferArgs> ParseTransferArgs(const std::vector<std::string>& args, bool receiving) {
  TransferArgs out;
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--port" || a == "--baud" || a == "--idle-timeout") {
      if (i + 1 >= args.size()) return std::nullopt;
      const std::string& value = args[++i];
      if (a == "--port") {
        if (value.empty()) return std::nullopt;
        out.port = value;
      } else {
        const std::optional<std::int32_t> number = PositiveWholeNumber(value);
        if (!number) return std::nullopt;
        (a == "--baud" ? out.baud : out.idleTimeoutSeconds) = *number;
      }
    } else if (a == "--fail-past-limit" && !receiving) {
      // A receive leaves out no point: it saves them in further files.
      out.failPastLimit = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return std::nullopt;
    } else {
      if (haveFile) return std::nullopt;
      out.file = a;
      haveFile = true;
    }
  }
  if (!haveFile) return std::nullopt;
  return out;
}

CliTransferHost::CliTransferHost(std::ostream& err, const TransferArgs& args, bool receiving)
    : err_(err), args_(args), receiving_(receiving) {
  CatchInterrupt(OnInterrupt);
  pressesSeen_ = g_cancelPresses.load();
}

CliTransferHost::~CliTransferHost() { ReleaseInterrupt(); }

void CliTransferHost::RunPortSettings(PortSettings& settings) {
  // The stored settings as the transfer loads them; the flags then win and
  // are not stored.
  const bool stored = LoadStoredPortSettings(settings, DefaultSettingsDirs());
  // Nothing stored and no port named: the first USB adapter, as the
  // settings dialog offers on a first run; the user is told which and why,
  // since nothing else shows it.
  if (!stored && !args_.port) {
    const std::vector<PortInfo> ports = ToolSerialPortInfos();
    ApplyDefaultPort(settings, ports);
    err_ << "ostrel: " << ChosenPortText(ports, settings.port)
         << "可用 --port 指定串口。\n";
  }
  if (args_.port) settings.port = *args_.port;
  if (args_.baud) {
    settings.baudRate = *args_.baud;
    settings.customBaud = false;
  }
  portName_ = settings.port;
}

void CliTransferHost::ShowPortWarning() {
  portFailed_ = true;
  err_ << "ostrel: " << PortOpenFailureText(portName_, openFailure ? openFailure() : PortOpenFailure{})
       << "\n";
}

void CliTransferHost::ShowOutcome(TransferOutcome outcome, std::string_view failure) {
  outcome_ = outcome;
  // The line error, and a record that could not be kept (its journal could
  // not be written), end the transfer: say why.
  if (outcome == TransferOutcome::LineError) err_ << "ostrel: " << kTextLineError << "\n";
  if (outcome == TransferOutcome::RecordNotKept) err_ << "ostrel: " << failure << "\n";
}

void CliTransferHost::SetRecordCount(std::int32_t count) {
  count_ = count;
  if (count > 0) err_ << kTextRecordsLabel << ": " << count << "\n";
}

void CliTransferHost::ProcessEvents() {
  const int presses = g_cancelPresses.load();
  while (pressesSeen_ < presses) {
    ++pressesSeen_;
    cancelled_ = true;
    if (protocol_ != nullptr) protocol_->CancelButton();
  }
}

void CliTransferHost::PointLimitPassed(std::int32_t points) {
  err_ << "ostrel: 已接收 " << points << " 个点，超过一个工作文件最多可存的 " << kMaxPoints
       << " 个点\n";
}

void CliTransferHost::WaitNotice(TransferWait what, std::int64_t silentMs) {
  if (what == TransferWait::None) return;
  err_ << "ostrel: " << WaitNoticeText(what, silentMs) << "按 Ctrl-C 可取消。\n";
}

std::int64_t CliTransferHost::IdleTimeoutMs() const {
  return args_.idleTimeoutSeconds ? std::int64_t{*args_.idleTimeoutSeconds} * 1000 : 0;
}

void CliTransferHost::IdleTimedOut(TransferWait what, std::int64_t silentMs) {
  timedOut_ = true;
  err_ << "ostrel: " << IdleTimeoutText(what, silentMs) << "（--idle-timeout " << *args_.idleTimeoutSeconds
       << "）。\n";
}

TransferEnd CliTransferHost::End() const {
  if (portFailed_) return TransferEnd::PortFailed;
  if (timedOut_ || outcome_ == TransferOutcome::TimedOut) return TransferEnd::TimedOut;
  const TransferOutcome done = receiving_ ? TransferOutcome::ReceiveEnded : TransferOutcome::SendDone;
  if (outcome_ == done) return TransferEnd::Finished;
  if (outcome_ == TransferOutcome::LineError) return TransferEnd::LineError;
  if (cancelled_) return TransferEnd::Cancelled;
  return TransferEnd::Running;
}

int CliTransferHost::ExitCode() const {
  switch (End()) {
    case TransferEnd::Finished: return kExitOk;
    case TransferEnd::Cancelled: err_ << "ostrel: 已取消\n"; return kExitFailure;
    default: return kExitFailure;
  }
}

}  // namespace ostrel::cli
