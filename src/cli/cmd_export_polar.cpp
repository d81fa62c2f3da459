#include <exception>
#include <ostream>

#include "cli/cli.h"
#include "base/line_file.h"
#include "rawdata/polar_list.h"
#include "rawdata/raw_decoder_settings.h"
#include "rawdata/tsm_file.h"

namespace ostrel::cli {

// `ostrel export polar INPUT.TSM OUTPUT`: the input is decoded as Open
// decodes a raw measurement file (whatever its extension: this command only
// takes raw data), so the units and byte order its INST and UNIT blocks set
// are the ones the list is shown in. The list is written as Export writes
// it: every line followed by CR LF, an empty list as an empty file.
int RunExportPolar(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 2) {
    io.err << "usage: ostrel export polar INPUT.TSM OUTPUT\n";
    return kExitUsage;
  }
  const std::string& input = args[0];
  const std::string& output = args[1];
  try {
    const std::string bytes = ReadFileBytes(input);
    const TsmCheck check = CheckTsmBytes(bytes);
    if (check != TsmCheck::Accepted) {
      io.err << "ostrel: " << input << ": " << TsmCheckText(check) << "\n";
      return kExitFailure;
    }
    // The settings Open's decoding leaves, without the listing it builds.
    RawDecoderSettings settings;
    TakeRawStreamSettings(bytes, settings);
    // Each line goes to the file as it is made: the list may be many times
    // the size of the raw data.
    LineFileWriter writer(output);
    ForEachPolarLine(bytes, settings, [&](std::string_view line) { writer.Line(line); });
    writer.Commit();
  } catch (const std::exception& e) {
    io.err << "ostrel: " << e.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ostrel::cli
