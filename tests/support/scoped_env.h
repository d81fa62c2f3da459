#pragma once
// Sets (or removes, with nullptr) an environment variable for one test and
// puts the old value back.
#include <cstdlib>
#include <optional>
#include <string>

#include "base/platform.h"

namespace ostrel::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    platform::SetEnvironment(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  ~ScopedEnv() { platform::SetEnvironment(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace ostrel::test
