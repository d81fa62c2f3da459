#pragma once
// The polar-coordinate list built from a raw measurement stream: for every
// station block (STN) its backsights (BS) and its distance observations
// (DIST), as comma-separated lines without labels, an empty line between
// stations. A BS or DIST block belongs to every STN block with the same
// group byte (byte 41), wherever it stands in the stream.
//
// No INST or UNIT block is decoded here: every value is read and shown in
// the settings the last decoding left.
#include <string>
#include <string_view>
#include <vector>

#include "rawdata/raw_decoder_settings.h"

namespace ostrel {

class Progress;

// Appends the list to `list` (which is normally empty). Bytes after the
// last whole 42-byte block are ignored. Export writes every line followed
// by CR LF; an empty list makes an empty file.
// `progress` (may be null) is told the blocks gone through, station by
// station; cancelled, it throws WorkCancelled.
void BuildPolarList(std::string_view rawStream, const RawDecoderSettings& settings,
                    std::vector<std::string>& list, Progress* progress = nullptr);

// name,L(length A),C(coordinate 2),C(coordinate 1),C(coordinate 3)[,code]
// for an STN or BS block.
std::string FormatPolarStationLine(std::string_view block, const RawDecoderSettings& settings);
// name,L(length A),L(length B),A(angle B),A(angle A)[,code] for a DIST block.
std::string FormatPolarDistLine(std::string_view block, const RawDecoderSettings& settings);

}  // namespace ostrel
