// `ostrel --version` and `ostrel --help` answer on standard output and
// succeed; anything else after them is a usage error as before.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "ostrel_version.h"

namespace ostrel::cli {
namespace {

struct Output {
  int code;
  std::string out, err;
};

Output RunOstrel(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::vector<std::string> argv{"ostrel"};
  argv.insert(argv.end(), args.begin(), args.end());
  const int code = Main(argv, Streams{out, err});
  return {code, out.str(), err.str()};
}

TEST(VersionAndHelp, VersionIsTheProjectsOnStandardOutput) {
  const Output r = RunOstrel({"--version"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out, std::string("ostrel ") + OSTREL_VERSION + "\n");
  EXPECT_EQ(r.err, "");
}

TEST(VersionAndHelp, HelpIsTheUsageOnStandardOutput) {
  const Output r = RunOstrel({"--help"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.err, "");
  std::ostringstream usage;
  PrintUsage(usage);
  EXPECT_EQ(r.out, usage.str());
  for (const char* command : {"listing", "export", "import", "receive", "send", "dxf-header",
                              "--version", "--help"}) {
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
  }
}

TEST(VersionAndHelp, ExtraArgumentsAreAUsageError) {
  for (const char* flag : {"--version", "--help"}) {
    const Output r = RunOstrel({flag, "more"});
    EXPECT_EQ(r.code, kExitUsage) << flag;
    EXPECT_EQ(r.out, "") << flag;
    EXPECT_NE(r.err.find("usage"), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace ostrel::cli
