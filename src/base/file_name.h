#pragma once
// The file-name part of a path, as titles and captions show it.
#include <string_view>

namespace ostrel {

// What follows the last folder separator of `path` (platform.h's: '/' on
// POSIX; '\\', '/' and the drive's ':' on Windows), the extension kept.
//
// A path is UTF-8, or, from an older Windows program or settings file, GBK,
// where the second byte of a character may be 0x5C ('\\'): a path that is not
// well-formed UTF-8 is read as GBK, character by character, so that such a
// byte never splits it. (UTF-8 never uses an ASCII byte inside a character.)
std::string_view FileNameOf(std::string_view path);

}  // namespace ostrel
