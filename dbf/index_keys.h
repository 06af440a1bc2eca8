// Keys of index files: the numeric encodings (an IEEE double in NDX files, a
// 12-byte decimal form in MDX files) and the comparison of two keys of a tag.
#pragma once

#include <cstdint>
#include <string>

#include "dbf/collations.h"
#include "dbf/expression_words.h"

constexpr int MdxNumericKeyLength = 12;
constexpr int NdxNumericKeyLength = 8;

// How the keys of one tag compare.
struct TKeyComparer {
  enum TKind { kCharacter, kNdxNumeric, kMdxNumeric };
  TKind Kind = kCharacter;
  const TCollationTable* Collation = nullptr;
  int KeyLength = 0;
  bool Descending = false;
};

// Negative, 0 or positive.
int KeyCompare(const TKeyComparer& Tag, const std::uint8_t* KeyA, const std::uint8_t* KeyB);

// A number of the given kind (ekInteger, ekLargeInt or ekFloat) at Value as key
// bytes: 8 bytes of a double for NDX, 12 decimal bytes for MDX.
void EncodeNumericKey(const void* Value, TExprKind ValueType, bool Mdx, std::uint8_t* Key);

// The number a numeric key stands for, as decimal text (for messages).
std::string NumericKeyText(const std::uint8_t* Key, bool Mdx);
