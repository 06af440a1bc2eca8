// UTF-8 text helpers. Script text is UTF-8 held in std::string; bytes that do not
// form a valid sequence are kept as they are and count as one character each, so
// no helper here ever loses or rejects data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when the whole text is well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF).
bool UTF8IsValid(std::string_view s);

// One decoded character. An invalid byte decodes as itself (code 0..255) with
// length 1 and valid false.
struct UTF8Char {
  char32_t code = 0;
  std::size_t length = 0;
  bool valid = false;
};

// Decodes the character starting at byte offset pos (pos < s.size()).
UTF8Char UTF8Decode(std::string_view s, std::size_t pos);

// Appends the UTF-8 form of a code point; codes above U+10FFFF and surrogates
// become U+FFFD.
void UTF8Append(std::string& out, char32_t code);
std::string UTF8Encode(char32_t code);

// Number of characters (an invalid byte counts as one).
std::size_t UTF8Length(std::string_view s);

// Byte offset of the 1-based character index; s.size() when the index is past
// the end, 0 for indexes below 1.
std::size_t UTF8CharToByteIndex(std::string_view s, std::size_t charIndex);

// 1-based character index of the character that contains byte offset pos;
// UTF8Length(s) + 1 when pos is at or past the end.
std::size_t UTF8ByteToCharIndex(std::string_view s, std::size_t pos);

// Count characters from the 1-based character index start; a start below 1 is
// taken as 1, a count running past the end is cut off.
std::string UTF8Copy(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count);

// Simple one-to-one case mapping of a single code point; code points without a
// mapping are returned unchanged.
char32_t UnicodeToLower(char32_t c);
char32_t UnicodeToUpper(char32_t c);

// Case-mapped copies; invalid bytes are copied unchanged.
std::string UTF8LowerCase(std::string_view s);
std::string UTF8UpperCase(std::string_view s);

// UTF-8 <-> UTF-16. An invalid byte becomes the UTF-16 unit of its byte value;
// an unpaired surrogate becomes U+FFFD.
std::u16string UTF8ToUTF16(std::string_view s);
std::string UTF16ToUTF8(std::u16string_view s);
