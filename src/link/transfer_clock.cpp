/*
 * Takes the time from steady_clock, which never runs backwards, so its values serve for
 * differences; Sleep blocks the calling thread.
 */
#include "link/transfer_clock.h"

#include <chrono>
#include <thread>

namespace ostrel {

std::int64_t SteadyClock::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SteadyClock::Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace ostrel
