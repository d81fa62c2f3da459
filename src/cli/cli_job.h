#pragma once
// What the file subcommands share: the job commands' messages on standard
// error, the point job they start from, and their format names.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "cli/cli.h"
#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel::cli {

// A job command's messages, each written to `err` as one line after
// `prefix`; progress is not shown.
class StreamMessages : public JobMessages {
 public:
  explicit StreamMessages(std::ostream& err, std::string prefix = {})
      : err_(err), prefix_(std::move(prefix)) {}
  void ShowMessage(std::string_view text, std::string_view, MessageIcon) override {
    err_ << prefix_ << text << '\n';
  }
  void ShowProgress(std::string_view) override {}
  void ProcessEvents() override {}

 private:
  std::ostream& err_;
  std::string prefix_;
};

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
