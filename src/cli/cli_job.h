#pragma once
// What the file subcommands share: the job commands' messages on standard
// error, the point job they start from, and their format names.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel::cli {

// A job command's messages, each written to `err` as one line after
// `prefix`; progress is not shown. Points left out past the limit are said
// and counted.
class StreamMessages : public JobMessages {
 public:
  explicit StreamMessages(std::ostream& err, std::string prefix = {})
      : err_(err), prefix_(std::move(prefix)) {}
  void ShowMessage(std::string_view text, std::string_view, MessageIcon) override {
    err_ << prefix_ << text << '\n';
  }
  void ShowProgress(std::string_view) override {}
  void ProcessEvents() override {}
  void PointsLeftOut(std::string_view source, std::size_t dropped) override;
  std::size_t PointsLeftOutCount() const { return leftOut_; }

 private:
  std::ostream& err_;
  std::string prefix_;
  std::size_t leftOut_ = 0;
};

// The option that makes a command that would leave points out past the
// limit fail instead (exit 1, nothing written).
inline constexpr std::string_view kFailPastLimitOption = "--fail-past-limit";

// Removes every `flag` from `args`; whether there was one.
bool TakeFlag(std::vector<std::string>& args, std::string_view flag);

// Whether a command must stop here (exit 1, before it writes or sends
// anything) because points were left out and the option asks for that;
// says so on `err`.
bool StopForPointsLeftOut(const StreamMessages& messages, bool failPastLimit, std::ostream& err);

// Whether `input` is named as a point job (".BDT" or ".bdt"); any other
// name is refused on standard error.
bool IsPointJobInput(const std::string& input, Streams io);

// Opens `input` as Open opens a point job. A file not named as one is
// refused (IsPointJobInput): false. Errors reading the file are thrown.
bool OpenPointJob(Job& job, JobMessages& messages, const std::string& input, Streams io);

// A subcommand's name of a format.
template <typename Format>
struct FormatName {
  std::string_view name;
  Format format;
};

// The format named `name` in `names`, or nothing.
template <typename Names>
auto FindFormat(const Names& names, std::string_view name)
    -> std::optional<decltype(names.begin()->format)> {
  for (const auto& entry : names) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

}  // namespace ostrel::cli
