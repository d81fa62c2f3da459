#pragma once
// The polar-coordinate list built from a raw measurement stream: for every
// station block (STN) its backsights (BS) and its distance observations
// (DIST), as comma-separated lines without labels, an empty line between
// stations. A BS or DIST block belongs to every STN block with the same
// group byte (byte 41), wherever it stands in the stream.
//
// No INST or UNIT block is decoded here: every value is read and shown in
// the settings the last decoding left.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rawdata/raw_decoder_settings.h"

namespace ostrel {

class Progress;

// Hands the list's lines to `line` one by one, in order, as they are made:
// the list of a large stream can be many times its size, so it need not be
// held whole. `afterOtherLines` puts an empty line before the first
// station too, as when the list is added to lines already there. Bytes
// after the last whole 42-byte block are ignored.
// `progress` (may be null) is told the blocks gone through, station by
// station; cancelled, it throws WorkCancelled.
void ForEachPolarLine(std::string_view rawStream, const RawDecoderSettings& settings,
                      const std::function<void(std::string_view)>& line, bool afterOtherLines = false,
                      Progress* progress = nullptr);

// Appends the list to `list` (which is normally empty), as ForEachPolarLine
// makes it. Export writes every line followed by CR LF; an empty list makes
// an empty file.
void BuildPolarList(std::string_view rawStream, const RawDecoderSettings& settings,
                    std::vector<std::string>& list, Progress* progress = nullptr);

// name,L(length A),C(coordinate 2),C(coordinate 1),C(coordinate 3)[,code]
// for an STN or BS block.
std::string FormatPolarStationLine(std::string_view block, const RawDecoderSettings& settings);
// name,L(length A),L(length B),A(angle B),A(angle A)[,code] for a DIST block.
std::string FormatPolarDistLine(std::string_view block, const RawDecoderSettings& settings);

}  // namespace ostrel
