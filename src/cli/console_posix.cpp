// The terminal on POSIX systems (console.h): Ctrl-C is SIGINT.
#include <csignal>

#include "cli/console.h"

namespace ostrel::cli {

namespace {

void (*g_handler)() = nullptr;

extern "C" void OnSigint(int) {
  if (g_handler != nullptr) g_handler();
}

}  // namespace

void CatchInterrupt(void (*handler)()) {
  g_handler = handler;
  struct sigaction sa {};
  sa.sa_handler = OnSigint;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
}

void ReleaseInterrupt() { std::signal(SIGINT, SIG_DFL); }

void PrepareStandardStreams() {}
void FlushStandardStreams() {}

}  // namespace ostrel::cli
