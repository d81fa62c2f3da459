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

std::optional<TransferArgs> ParseTransferArgs(const std::vector<std::string>& args) {
  TransferArgs out;
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--port" || a == "--baud") {
      if (i + 1 >= args.size()) return std::nullopt;
      const std::string& value = args[++i];
      if (a == "--port") {
        if (value.empty()) return std::nullopt;
        out.port = value;
      } else {
        std::int32_t rate = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), rate);
        if (ec != std::errc() || ptr != value.data() + value.size() || rate <= 0) return std::nullopt;
        out.baud = rate;
      }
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
  // settings dialog offers on a first run.
  if (!stored && !args_.port) ApplyDefaultPort(settings, ToolSerialPortInfos());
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

TransferEnd CliTransferHost::End() const {
  if (portFailed_) return TransferEnd::PortFailed;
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
