#pragma once
// Raw measurement blocks: 42 bytes each, the kind in byte 0, turned into
// labelled listing lines. INST blocks switch the byte order of the numbers
// that follow, UNIT blocks the distance and angle units; every other block
// is shown in the settings in force when it is decoded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rawdata/raw_decoder_settings.h"

namespace ostrel {

inline constexpr std::size_t kRawBlockSize = 42;

enum class RawBlockKind : std::uint8_t {
  Crd = 0x00,
  Dist = 0x01,
  Ang = 0x02,
  Stn = 0x03,
  Pt = 0x04,
  Bkb = 0x05,
  Bs = 0x06,
  Inst = 0x81,
  Job = 0x82,
  Unit = 0x83,
};

// Byte offsets shared by the block layouts.
namespace raw_offset {
inline constexpr std::size_t kName = 1;  // 9 bytes, up to the first NUL
inline constexpr std::size_t kNameWidth = 9;
inline constexpr std::size_t kCode = 10;  // 9 bytes, up to the first NUL
inline constexpr std::size_t kCodeWidth = 9;
inline constexpr std::size_t kLengthA = 19;
inline constexpr std::size_t kLengthB = 23;  // observation layout
inline constexpr std::size_t kAngleA = 27;   // observation layout
inline constexpr std::size_t kAngleB = 31;   // observation layout
inline constexpr std::size_t kCoord1 = 23;   // coordinate layout
inline constexpr std::size_t kCoord2 = 29;
inline constexpr std::size_t kCoord3 = 35;
inline constexpr std::size_t kPointCoord1 = 19;  // point layout
inline constexpr std::size_t kPointCoord2 = 25;
inline constexpr std::size_t kPointCoord3 = 31;
inline constexpr std::size_t kGroup = 41;
}  // namespace raw_offset

inline std::uint8_t RawKindByte(std::string_view block) {
  return static_cast<std::uint8_t>(block[0]);
}
inline std::uint8_t RawGroupByte(std::string_view block) {
  return static_cast<std::uint8_t>(block[raw_offset::kGroup]);
}

// The name or code text field at `at`: its bytes up to the first NUL, or
// the whole field when it holds none; a CR or LF byte in it reads as a blank.
std::string RawNameField(std::string_view block, std::size_t at, std::size_t width);

// The pieces listing lines are built from, appended to `out`, for every
// list made of raw blocks. A name or code keeps its bytes up to the first
// NUL, with a CR or LF byte read as a blank.
// A comma, then `text`.
void AppendRawField(std::string& out, std::string_view text);
// The name or code text field at `at`, as RawNameField gives it.
void AppendRawNameField(std::string& out, std::string_view block, std::size_t at,
                        std::size_t width);
// A comma and the block's code, only when the code is not empty.
void AppendRawCodeIfAny(std::string& out, std::string_view block);
// The fields of a block in the coordinate layout: name, length A, the three
// coordinate fields at the offsets of `coordinateOrder` in that order, then
// the code when there is one.
void AppendRawCoordinateFields(std::string& out, std::string_view block,
                               const RawDecoderSettings& settings,
                               const std::array<std::size_t, 3>& coordinateOrder);

// The line text of one block. A UNIT block gives its two lines joined by
// CR LF; a block of unknown kind gives an empty text. INST and UNIT blocks
// update `settings`. Throws std::invalid_argument when `block` is not
// exactly 42 bytes.
std::string FormatRawBlockLine(std::string_view block, RawDecoderSettings& settings);

// Appends the block's listing lines to `lines` (two for a UNIT block,
// none for an unknown kind). A fault while decoding the block is caught
// here: the block adds no line and the caller goes on with the next one.
void DecodeRawBlock(std::string_view block, RawDecoderSettings& settings,
                    std::vector<std::string>& lines);

// The block's listing lines as a text file holds them: appended to `out`,
// each followed by CR LF, exactly the bytes DecodeRawBlock's lines give when
// written as a line file, without a string per line. A fault while decoding
// leaves `out` as it was.
void AppendRawBlockListing(std::string& out, std::string_view block, RawDecoderSettings& settings);

// Only what decoding the block does to `settings` (INST: byte order, UNIT:
// units), without building its text.
void TakeRawBlockSettings(std::string_view block, RawDecoderSettings& settings);

}  // namespace ostrel
