// A line as the editor walks it: its characters as code points, and which of
// them make up words (identifiers; any letter beyond ASCII counts).
#pragma once

#include <string>

inline bool IsEditorWordChar(char32_t c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// Invalid bytes become one character each, as everywhere in the library.
std::u32string LineChars(const std::string& Line);
