#pragma once
// The transfer host of runs over a pseudo-terminal (end-to-end tests and the
// link benchmark): the port the test names at 115200 baud, real time, no
// display waits; what the protocol reported is kept for the test to look at.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/transfer_protocol.h"

namespace ostrel::test {

class PtyHost : public TransferHost {
 public:
  explicit PtyHost(std::string path) : path_(std::move(path)) {}

  void RunPortSettings(PortSettings& settings) override {
    settings.port = path_;
    settings.baudRate = 115200;
  }
  void ShowPortWarning() override { ++portWarnings; }
  void ShowOutcome(TransferOutcome reported, std::string_view) override { outcome = reported; }
  void SetRecordCount(std::int32_t count) override { shownCount = count; }
  void ProcessEvents() override {
    if (onEvents && protocol != nullptr) onEvents(*protocol);
  }
  void DisplayWait(int) override {}
  TransferClock& Clock() override { return clock_; }
  void Attach(TransferProtocol* running) override { protocol = running; }

  TransferOutcome outcome = TransferOutcome::UnderWay;
  std::int32_t shownCount = 0;
  int portWarnings = 0;
  // Run wherever the dialog would let events run (a test presses cancel
  // from here).
  std::function<void(TransferProtocol&)> onEvents;
  TransferProtocol* protocol = nullptr;  // while a transfer runs

 private:
  std::string path_;
  SteadyClock clock_;
};

}  // namespace ostrel::test
