// Messages on standard error escape what a terminal would act on: control
// characters and bytes that are no whole UTF-8 character, whatever file or
// argument they came from.
#include "cli/escaped_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "cli/run_tool.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

TEST(EscapedStream, EscapesWhatATerminalWouldActOn) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  for (const Case& c : {
           Case{"plain text, Chinese, line ends and tabs", "点号 P1\tK\n", "点号 P1\tK\n"},
           Case{"a window title sequence", "\x1b]0;x\x07", "\\x1b]0;x\\x07"},
           Case{"carriage return and delete", "a\rb\x7f", "a\\x0db\\x7f"},
           Case{"an eight-bit CSI and its UTF-8 form", "\x9b" "2J\xc2\x9b", "\\x9b2J\\xc2\\x9b"},
           Case{"a GBK name", "\xbf\xd8\xd6\xc6", "\\xbf\\xd8\\xd6\\xc6"},
           Case{"a character cut short, then text", "\xe7\x82" "A", "\\xe7\\x82A"},
           Case{"a character cut short at the end", "A\xe7", "A\\xe7"},
           Case{"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},
       }) {
    EXPECT_EQ(cli::EscapeForTerminal(c.in), c.out) << c.what;
  }
}

// Whether `bytes` could reach a terminal as they are: nothing but whole
// UTF-8 characters, no control byte save line end and tab.
bool SafeForTerminal(const std::string& bytes) { return cli::EscapeForTerminal(bytes) == bytes; }

// Names from a job and from the command line, hostile ones, named on
// standard error by the tool: the bytes that come out are safe.
TEST(EscapedStream, TheToolsStandardErrorHoldsNoRawControlBytes) {
  test::TempDir dir;
  // Not first: a name is read without the blanks and control bytes around it.
  const std::string hostile = "A\x1b]0;\x07\xff";
  const std::string job =
      dir.Write("job.BDT", BuildPointRecordLine(hostile, "\x1b[2J", "abc", "2.000", "3.000") + "\r\n" +
                               BuildPointRecordLine("P1", "", "1.000", "2.000", "3.000") + "\r\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  for (const Case& c : {
           Case{"a point left out of a DXF file", {"export", "dxf", job, dir.File("out.DXF")}},
           Case{"a name not in the job", {"measure", job, "\x1b[2J\x9b", "P1"}},
           Case{"an input that is not there", {"listing", dir.File("\x1b]0;gone\x07.TXT"), dir.File("o")}},
       }) {
    SCOPED_TRACE(c.what);
    const test::ToolRun r = test::RunTool(dir, c.args);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(SafeForTerminal(r.err)) << r.err;
    EXPECT_NE(r.err.find("\\x1b"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace ostrel
