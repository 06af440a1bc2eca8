// Collations of character keys: per dBase language-driver id, a table of 256
// weights, one per byte of the driver's code page. Keys compare by the weights
// of their bytes; the binary collation (no table) compares the bytes themselves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using TCollationTable = std::array<std::uint8_t, 256>;

// The collation of a language-driver id; nullptr stands for the binary one
// (ids outside 0..255 and ids without a registered collation).
const TCollationTable* CollationForLangId(int Id);

// The driver name registered for the id ("DB437DE0"), "" for none.
std::string CollationName(int Id);

// Compares min(LengthA, LengthB) bytes; when they are equal the shorter key is
// the lesser. Answers 1 (less), 2 (equal) or 3 (greater).
int CollateCompare(const TCollationTable* Collation, const std::uint8_t* KeyA, int LengthA, int LengthB,
                   const std::uint8_t* KeyB);
