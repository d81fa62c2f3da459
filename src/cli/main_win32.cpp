// ostrel.exe: the command-line tool on Windows. It runs every subcommand in
// its own process (receive, send and ports over the Win32 serial adapter;
// no Qt). The arguments come in UTF-16, so that file names may hold any
// characters, and go on as UTF-8 like every path of the program.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/win32_text.h"
#include "cli/cli.h"
#include "cli/console.h"

int wmain(int argc, wchar_t** argv) {
  ostrel::cli::PrepareStandardStreams();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(ostrel::win32::Utf8(argv[i]));
  const int code = ostrel::cli::Main(args, ostrel::cli::Streams{std::cout, std::cerr});
  ostrel::cli::FlushStandardStreams();
  return code;
}
