#pragma once
// The raw measurement file (".TSM"): the job's raw blocks back to back, 42
// bytes each, exactly as the instrument sent them. No header, trailer,
// count or checksum; the first block must be an INST block.
#include <string>
#include <string_view>

#include <vector>

#include "rawdata/raw_decoder_settings.h"

namespace ostrel {

class Progress;

enum class TsmCheck {
  Accepted,            // 0 bytes included: no blocks, an empty listing
  SizeNotWholeBlocks,  // the size is not a multiple of 42
  FirstBlockNotInst,   // byte 0 of the first block is not 0x81
};

TsmCheck CheckTsmBytes(std::string_view fileBytes);
// A UTF-8 sentence for a rejected file ("" for Accepted).
std::string TsmCheckText(TsmCheck check);

// Decodes every block of an accepted file in file order, appending the
// listing lines to `lines` (through `settings`, which decoding changes).
// Returns false, touching nothing, for bytes CheckTsmBytes rejects.
// `progress` (may be null) is told the blocks decoded; cancelled, it throws
// WorkCancelled with some lines appended and `settings` changed.
bool DecodeTsmBytes(std::string_view fileBytes, RawDecoderSettings& settings,
                    std::vector<std::string>& lines, Progress* progress = nullptr);

// For a file CheckTsmBytes accepts: writes to `path` (safely, as
// WriteLineFile does) the listing DecodeTsmBytes would decode,
// every line followed by CR LF, byte for byte the text Save As writes of it.
// The lines are never held apart: the text is built and written in pieces,
// so a large file needs little more memory than its bytes. `settings`
// changes as decoding changes it. Throws FileError.
void WriteTsmListingFile(const std::string& path, std::string_view fileBytes,
                         RawDecoderSettings& settings);

// The same listing of the raw measurement file `inputPath`, read through
// once in pieces rather than whole: nothing but a piece of the input and a
// piece of the listing is held. A file CheckTsmBytes would reject leaves
// no `path` and gives that check's answer; Accepted when `path` is written.
// Throws FileError (reading or writing).
TsmCheck WriteTsmListingFileFrom(const std::string& path, const std::string& inputPath,
                                 RawDecoderSettings& settings);

// What decoding every block of the file does to `settings` (the byte order
// and units its INST and UNIT blocks set), without building the listing.
void TakeRawStreamSettings(std::string_view fileBytes, RawDecoderSettings& settings);

}  // namespace ostrel
