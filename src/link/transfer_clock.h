#pragma once
// The time of a transfer: the poll timer reads it, the protocol's pauses
// and the dialog's waits sleep on it. Programs run on SteadyClock; a test
// may hand in a clock whose sleeps only move its own time on, so that the
// waits pass at once while the transfer still goes through them.
#include <cstdint>

namespace ostrel {

class TransferClock {
 public:
  virtual ~TransferClock() = default;
  // Monotonic milliseconds.
  virtual std::int64_t NowMs() = 0;
  // Lets `ms` milliseconds pass.
  virtual void Sleep(int ms) = 0;
};

// Real time: the system's steady clock, and the calling thread's sleep.
class SteadyClock final : public TransferClock {
 public:
  std::int64_t NowMs() override;
  void Sleep(int ms) override;
};

}  // namespace ostrel
