#include <array>
#include <exception>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/exchange_prompts.h"
#include "document/job_commands.h"
#include "document/import_command.h"

namespace ostrel::cli {

namespace {

struct FormatName {
  std::string_view name;
  ImportFormat format;
};

constexpr std::array<FormatName, 5> kFormats{{
    {"pts", ImportFormat::Pts},
    {"scs2002", ImportFormat::Scs2002},
    {"sv300", ImportFormat::Sv300},
    {"cass", ImportFormat::Cass},
    {"csv", ImportFormat::Csv},
}};

// The coordinate record entry of the point view's save dialog.
constexpr int kSaveAsBdtEntry = 1;

}  // namespace

// ostrel import FORMAT INPUT OUTPUT: INPUT imported as Import does, then
// the job saved to OUTPUT as Save As writes a point job. On any failure the
// command's message and the cause go to standard error and OUTPUT is not
// touched.
int RunImport(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 3) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  const FormatName* chosen = nullptr;
  for (const FormatName& f : kFormats) {
    if (f.name == args[0]) chosen = &f;
  }
  if (chosen == nullptr) {
    io.err << "ostrel: unknown import format '" << args[0] << "'\n";
    PrintUsage(io.err);
    return kExitUsage;
  }
  try {
    Job job;
    ExchangePrompts prompts(io.err);
    prompts.SetOpenChoice(args[1], static_cast<int>(chosen->format));
    // The refusal of a file has already been written by the command.
    if (MenuJobImportClick(job, prompts) != ImportResult::Imported) return kExitFailure;
    prompts.SetSaveChoice(args[2], kSaveAsBdtEntry);
    MenuJobSaveAsClick(job, prompts);
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
