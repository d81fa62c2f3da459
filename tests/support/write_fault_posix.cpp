#include <sys/resource.h>

#include <csignal>

#include "support/write_fault.h"

namespace ostrel::test {

WriteFault::WriteFault(const std::string&, std::size_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  kept_[0] = static_cast<long long>(limit.rlim_cur);
  kept_[1] = static_cast<long long>(limit.rlim_max);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

WriteFault::~WriteFault() {
  const rlimit old{static_cast<rlim_t>(kept_[0]), static_cast<rlim_t>(kept_[1])};
  setrlimit(RLIMIT_FSIZE, &old);
}

}  // namespace ostrel::test
