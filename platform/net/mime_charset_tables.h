// Character tables of the sets the system's iconv lacks: the upper halves
// (bytes 0x80..0xFF; 0 marks an unused byte) of single-byte sets whose lower
// half is ASCII, and the places where ISO-IR-165 differs from or adds to
// GB 2312 in the raw 94x94 form. Where a byte stands for a character with a
// presentation variant, the table holds the character itself.
#pragma once

#include <cstdint>

extern const char16_t kNextStep[128], kMacCroatian[128], kMacRomanian[128], kMacHebrew[128], kMacArabic[128],
    kMacThai[128], kMuleLao[128];

struct TRawPairEntry {
  std::uint16_t Pair;  // first byte * 256 + second byte, both 0x21..0x7E
  char16_t Code;
};
// Sorted by Pair.
extern const TRawPairEntry kIsoIr165Additions[876];
