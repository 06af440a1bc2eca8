// Hyphenation of words in memos that break long words, through the system's
// hyphenation dictionaries (libhyphen).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The places (counted in characters from the word's start, ascending) where
// Word may break with a hyphen. Cyrillic words use the Russian dictionary,
// others the US English one; a word with no installed dictionary, or with
// characters its dictionary cannot spell, has none.
std::vector<std::size_t> frHyphenationPoints(const std::string& Word);
