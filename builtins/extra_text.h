// Text routines of the extra routine table: hexadecimal packing, word
// splitting over a delimiter set, the name=value scan and the codec chain.
// Texts are byte strings; positions count bytes from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether a and b are equal when ASCII letters are compared without case.
bool SameAsciiText(std::string_view a, std::string_view b);

// Every byte as two upper-case hexadecimal digits, high digit first.
std::string StrToHex(std::string_view Str);
// The bytes written as digit pairs; stops at the first pair holding any other
// character, and a last single digit is ignored. Never fails.
std::string HexToStr(std::string_view Hex);

// A word is a maximal run of bytes that are not in WordDelims.
std::int32_t WordCount(std::string_view S, std::string_view WordDelims);
// The 1-based position of word N (counting from 1); 0 when there is none.
std::int32_t WordPosition(std::int32_t N, std::string_view S, std::string_view WordDelims);
std::string ExtractWord(std::int32_t N, std::string_view S, std::string_view WordDelims);
// S from the first byte of word N+1 to its end; empty without such a word.
std::string SkipWords(std::int32_t N, std::string_view S, std::string_view WordDelims);

// Mode bits of CookieScan beside the separator (bits 0-7) and the default
// character (bits 16-23).
constexpr std::int32_t csmCaseSensitive = 256;
constexpr std::int32_t csmNotTrimName = 512;
constexpr std::int32_t csmNotTrimValue = 1024;
// The value of the first entry called Name in Buff's name=value entries.
std::string CookieScan(std::string_view Buff, std::string_view Name, std::int32_t Mode);

// Runs Data through the codecs named in Methods: the first name decodes, each
// later one encodes (AsIs, RawByte, Utf8, Ansi, Base64, Url, Hex; unknown
// names act as AsIs).
std::string RecodeStr(std::string_view Data, std::string_view Methods);
