// Which characters may make up a word (identifier or keyword) of script text.
#pragma once

// True for the ASCII letters, digits and "_", and for a code point above U+007F
// that Unicode classes as a letter, a decimal digit or a letter number. So
// Cyrillic and other scripts' letters can name things, while punctuation,
// symbols and combining marks cannot.
bool IsWordCodePoint(char32_t c) noexcept;
