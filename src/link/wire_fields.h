#pragma once
// Field encodings of the instrument link: the instrument's own one-byte
// character code for names and codes, packed-decimal numbers for coordinates,
// distances and heights, and packed-decimal angles. Pure functions over byte
// strings (std::string holding raw bytes); nothing here keeps state.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// The 75 characters the instrument knows, in table order; the last one is a
// blank. Every other byte is sent as the code of '#'.
inline constexpr std::string_view kInstrumentAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-+*#$&@!_/% ";

inline constexpr unsigned char kUnknownCharCode = 0x4A;  // code of '#'
inline constexpr unsigned char kBlankCharCode = 0xFF;    // code of ' ', also the padding

// The instrument code of one byte: its code when the byte is one of the 75
// characters, 0x4A otherwise (a GBK double-byte character gives two 0x4A).
unsigned char InstrumentCharCode(unsigned char byte);

// The character a code stands for, or '#' when the byte is no code.
char InstrumentCharFromCode(unsigned char code);

// Exactly `width` bytes: one code per byte of `text`, then 0xFF padding.
// A text longer than `width` is cut to its first `width` bytes.
std::string EncodeCharField(std::string_view text, std::size_t width);

// The text of a character field (all of `bytes`), trailing blanks removed;
// leading and inner blanks stay.
std::string DecodeCharField(std::string_view bytes);

// The 5-byte packed-decimal form of a number text such as "12.3", "-1.5" or
// "1234.5678": seven integer positions (a minus sign takes one), three
// decimals, more decimals rounded half away from zero. Never fails and always
// gives exactly 5 bytes. A value the field cannot carry is still encoded
// (see NumberFitsField) so the caller can warn instead of sending silently:
//  - a plain decimal text with leading zeros, a plus sign or an exponent
//    ("0012345678.5", "+5", "1.5e3") is taken by its value;
//  - a value whose integer part needs more than seven characters (10000000,
//    -1000000) becomes the nearest end of the range, 9999999.999 or
//    -999999.999;
//  - a text that is no number ("abc", "12a", "-") becomes 0.000.
std::string EncodeNumberField(std::string_view text);

// True when EncodeNumberField carries the value of `text` faithfully (to the
// thousandth): false for the last two cases above. The empty text counts as
// 0 and fits.
bool NumberFitsField(std::string_view text);

// The number text of a 3-, 4- or 5-byte packed field (all of `bytes`), with
// three decimals: 00 01 23 45 67 -> "1234.567", F0 01 23 45 67 ->
// "-001234.567" (zeros after a sign stay, as the instrument sends them).
std::string DecodeNumberField(std::string_view bytes);

// The angle text of a 4-byte packed field, four decimals and no unit; no zero
// is put before a leading point: 00 00 12 34 -> ".1234".
std::string DecodeAngleField(std::string_view bytes);

}  // namespace ostrel
