// ostrel.exe: the command-line tool on Windows. It runs every subcommand in
// its own process (receive, send and ports over the Win32 serial adapter;
// no Qt). The arguments come in UTF-16, so that file names may hold any
// characters, and go on as UTF-8 like every path of the program.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/console.h"

namespace {

std::string Utf8(const wchar_t* wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ostrel::cli::PrepareStandardStreams();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(argv[i]));
  const int code = ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr});
  ostrel::cli::FlushStandardStreams();
  return code;
}
