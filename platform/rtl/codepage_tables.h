// The published mappings of the supported single-byte code pages: for each, the
// characters of bytes 0x80..0xFF (bytes below 0x80 are ASCII in all of them).
// A 0 entry marks a byte the code page leaves undefined.
#pragma once

#include <cstddef>

struct CodePageTable {
  int codePage;
  char16_t high[128];
};

extern const CodePageTable kCodePageTables[];
extern const std::size_t kCodePageTablesCount;
