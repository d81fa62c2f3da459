#pragma once
// Every text of the system is a GBK byte string held in std::string.
// Lengths, cuts and widths count bytes, so a Chinese character takes two.
#include <string>
#include <string_view>

namespace ostrel {

// Removes leading and trailing bytes of value 32 or less (space, tab, CR and
// the other control bytes). Bytes of 128 and above are never removed.
std::string Trim(std::string_view text);
// The same as a view into `text`.
std::string_view TrimView(std::string_view text);

// The first `count` bytes of `text` (all of it when shorter). May cut a
// double-byte character in half: widths are byte widths by design.
std::string CutBytes(std::string_view text, std::size_t count);

// Bytes [first, first + count) of `text`, 0-based; the part that exists.
std::string SliceBytes(std::string_view text, std::size_t first, std::size_t count);

// `text` with every CR and LF byte replaced by a blank, byte for byte. Used on
// names and codes that come from the instrument, so that a line holding one
// stays one line in a saved file. (Neither byte occurs inside a GBK
// double-byte character.)
std::string BlankLineBreaks(std::string text);

}  // namespace ostrel
