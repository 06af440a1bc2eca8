// Text comparison as the platform's Ansi routines do it for script text:
// AnsiCompareStr orders by the UTF-8 bytes (that is, by code point);
// AnsiCompareText first maps both texts to lower case (Latin, Cyrillic and the
// rest of Unicode's simple mappings), so "Яблоко" and "яблоко" are equal.
// Results are <0, 0 or >0.
#pragma once

#include <string_view>

int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
inline bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }
