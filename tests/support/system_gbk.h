#pragma once
// UTF-8 text in GBK as the system's own converter writes it (glibc's iconv;
// Windows' code page 936), for tests that check the program's GBK bytes
// against a converter other than its own. Fails the test when the system
// cannot convert the text.
#include <string>

namespace ostrel::test {

std::string SystemGbk(const std::string& utf8);

}  // namespace ostrel::test
