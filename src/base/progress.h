#pragma once
// How long work tells a watcher how far it is, and learns that the user
// wants it stopped.
//
// The worker calls Start with what it does and how many units (records,
// lines, pages) there are, then Advance or SetDone as it goes; each of these
// gives the watcher its turn (Changed) and throws WorkCancelled once Cancel
// was called, so the worker unwinds through its destructors: a file being
// written is dropped, and nothing is put in place of the old one.
//
// Done, total and the cancel flag are atomics, so a watcher on another
// thread may read them and cancel. A worker that is given no Progress
// (nullptr) does no bookkeeping at all: see the free functions below.
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel {

// Thrown by a Progress that was cancelled, at the worker's next step.
class WorkCancelled : public std::runtime_error {
 public:
  WorkCancelled() : std::runtime_error("cancelled") {}
};

class Progress {
 public:
  virtual ~Progress() = default;

  // A new piece of work: `what` (UTF-8, for the user) and its size in units;
  // done goes back to 0.
  void Start(std::string_view what, std::uint64_t total) {
    what_ = std::string(what);
    total_.store(total, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    Changed();
    ThrowIfCancelled();
  }
  void SetDone(std::uint64_t done) {
    done_.store(done, std::memory_order_relaxed);
    Changed();
    ThrowIfCancelled();
  }
  void Advance(std::uint64_t units = 1) { SetDone(Done() + units); }
  // The work is over, finished or not.
  void Finish() { Finished(); }

  std::uint64_t Done() const { return done_.load(std::memory_order_relaxed); }
  std::uint64_t Total() const { return total_.load(std::memory_order_relaxed); }
  const std::string& What() const { return what_; }

  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  void ThrowIfCancelled() const {
    if (Cancelled()) throw WorkCancelled();
  }

 protected:
  // The watcher's turn after every step; a window lets its events run here
  // (cheaply: it is called once per record).
  virtual void Changed() {}
  virtual void Finished() {}

 private:
  std::string what_;
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<bool> cancelled_{false};
};

// The same for a worker that may have been given no Progress.
inline void StartProgress(Progress* progress, std::string_view what, std::uint64_t total) {
  if (progress) progress->Start(what, total);
}
inline void StepProgress(Progress* progress, std::uint64_t done) {
  if (progress) progress->SetDone(done);
}

// Finish on leaving a scope, however it is left.
class ProgressScope {
 public:
  explicit ProgressScope(Progress* progress) : progress_(progress) {}
  ~ProgressScope() {
    if (progress_) progress_->Finish();
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  Progress* progress_;
};

}  // namespace ostrel
