#pragma once
// The GBK table that base/gbk.cpp converts with, on every platform. It is
// glibc's GBK converter written out (scripts/make_gbk_table.py makes
// gbk_table.cpp), so that the Windows build gives the same bytes and refuses
// the same codes as the Linux build always did. Windows' own code page 936
// differs: it maps the user-defined area (AAA1-AFFE, F8A1-FEFE, A140-A7A0)
// to private-use characters, which glibc refuses.
#include <cstddef>
#include <cstdint>

namespace ostrel::gbk_table {

// Lead bytes 0x81-0xFE; trail bytes 0x40-0x7E and 0x80-0xFE.
inline constexpr int kLeadCount = 126;
inline constexpr int kTrailCount = 190;

// The character of each byte 0x80-0xFF on its own (0: none).
extern const std::uint16_t kHighSingleByte[128];
// The character of each double-byte code, lead by lead (0: none).
extern const std::uint16_t kDoubleByte[kLeadCount * kTrailCount];

struct CodeAndCharacter {
  std::uint16_t code;
  std::uint16_t character;
};
// Characters written with a code other than the first that reads as them.
extern const CodeAndCharacter kOtherCodes[];
extern const std::size_t kOtherCodeCount;

// Characters that glibc's converter leaves out of GBK text without a trace
// (the tag characters).
extern const char32_t kDroppedFirst;
extern const char32_t kDroppedLast;

// Where a double-byte code sits in kDoubleByte; -1 when `trail` is no trail
// byte.
inline int DoubleByteIndex(unsigned lead, unsigned trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return -1;
  const int t = static_cast<int>(trail < 0x7F ? trail - 0x40 : trail - 0x41);
  return static_cast<int>(lead - 0x81) * kTrailCount + t;
}

}  // namespace ostrel::gbk_table
