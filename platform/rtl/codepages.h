// Single-byte code pages (Windows 1250-1258, DOS 437, 850, 852, 866, 874):
// conversion between them and UTF-8 text, selected by code-page number.
#pragma once

#include <string>
#include <string_view>

bool IsSupportedCodePage(int cp);

// The 128 characters of bytes 0x80..0xFF of a supported code page (0 marks a
// byte the code page leaves undefined); nullptr for an unsupported number.
const char16_t* CodePageHighTable(int cp);

// The byte of code page cp that stands for character c, or -1 when the code page
// lacks it (or cp is not supported).
int CodePageByteOf(int cp, char32_t c);

// Bytes of code page cp to UTF-8. Bytes below 0x80 stand for themselves; an
// undefined byte gives the character with code 0. An unsupported cp returns
// the text unchanged.
std::string CodePageToUTF8(int cp, std::string_view s);

// UTF-8 to bytes of code page cp, one byte per character; a character the code
// page lacks (and an invalid UTF-8 byte) becomes '?'. An unsupported cp returns
// the text unchanged.
std::string UTF8ToCodePage(int cp, std::string_view s);
