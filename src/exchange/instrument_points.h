#pragma once
// Coordinate files that total stations of other makers load as points:
//
// Leica GSI-16. One block per point, CR LF after each:
//   *11....+<name> 71....+<code> 81..1u+<N> 82..1u+<E> 83..1u+<Z>
// Every word is its two-digit index, four information bytes, a sign and 16
// data bytes, then a blank. Texts (11 the point, 71 the code, left out when
// the code is empty) stand right-aligned and filled with '0' on the left, as
// instruments write them. Coordinates stand in whole units of the word's
// units digit u (position 6): 0 metre to the millimetre, 6 to the tenth of a
// millimetre, 8 to the hundredth. Each coordinate takes the coarsest of
// these that holds all its decimals, so a value read from a GSI-16 file is
// written back with the digits it came with. Decimals past the hundredth of
// a millimetre are rounded (half away from zero). Position 5 says "1",
// entered by keyboard: the instrument did not measure these values.
//
// Sokkia SDR33. A header record (00NM: version, date and time, units
// degrees, metres, mmHg, Celsius, coordinates in N E Z order) and one
// coordinate record per point (08KI: point, N, E, Z, code in the SDR33
// columns 5-20, 21-36, 37-52, 53-68, 69-84), each line ended by CR LF. The
// point stands right-aligned, the numbers and the code left-aligned, as the
// instrument writes them; a number keeps its decimals (at least three).
//
// Both formats carry ASCII only: a blank ends a GSI word, and neither
// maker's instrument shows GBK. Names and codes go out with every byte
// outside '!' ... '~' (a Chinese character counts once) as '_'
// (InstrumentText). Points whose coordinates are not numbers, or a number
// too large for the word or field, cannot be written at all: FitsGsi16 and
// FitsSdr33 tell them.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// A name or code as these formats carry it: bytes '!' ... '~' kept, every
// other byte, and every GBK double-byte character, replaced by one '_'.
std::string InstrumentText(std::string_view gbk);

// Whether the point of record line `line` can be written: N, E and Z are
// numbers (HasNumberCoordinates; an empty Z is written as 0) that fit the
// 16 data digits of a GSI-16 word, or the 16 bytes of an SDR33 field.
bool FitsGsi16(std::string_view line);
bool FitsSdr33(std::string_view line);

// One block (FitsGsi16 must hold), without its line end; `line` a point
// record line.
std::string FormatGsi16Block(std::string_view line);
// The whole file: one block and CR LF per point.
std::string BuildGsi16File(const std::vector<std::string>& lines);

// The header record for the date and time `stamp` ("DD-MMM-YY HH:MM",
// e.g. "18-DEC-26 07:40"; cut or padded to 16 bytes), without line end.
std::string Sdr33Header(std::string_view stamp);
// The header's stamp for the present local time.
std::string Sdr33StampNow();
// One 08KI record (FitsSdr33 must hold), without its line end.
std::string FormatSdr33Record(std::string_view line);
// The whole file: the header, then one record per point, each with CR LF.
std::string BuildSdr33File(const std::vector<std::string>& lines, std::string_view stamp);

}  // namespace ostrel
