#pragma once
// Conversion between GBK bytes (every data text of the system) and UTF-8
// (what a person reads: the windows and the terminal). Used only where text
// meets a person; the data itself stays GBK.
#include <string>
#include <string_view>

namespace ostrel {

// GBK to UTF-8. A byte or double-byte sequence that is not a GBK character,
// and a lead byte cut off at the end of the text, each become U+FFFD (the
// replacement character) so the damage stays visible; the bytes after it
// are read on as they come. Never fails.
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. A character GBK cannot hold, and a byte that is not valid
// UTF-8, each become '?'. Never fails.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace ostrel
