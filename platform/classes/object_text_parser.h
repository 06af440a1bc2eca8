// Reads object text ("object Form1: TForm1 ... end") into its tree. Syntax errors
// raise EParserError with the line and column: "Unterminated string (at 3,12)".
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/classes/object_text_value.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EParserError, Exception)

// Objects, lists and collections nest at most this deep; deeper text is refused
// with an EParserError, so hostile text cannot exhaust the stack of the reader
// or of the code that walks the tree. Designed forms stay far below it.
inline constexpr int ObjectTextMaxDepth = 256;

// A single string or binary value longer than this is refused with an
// EParserError: text from the clipboard or a download cannot make the reader
// hold values no designed form needs.
inline constexpr std::size_t ObjectTextMaxValueSize = std::size_t(64) << 20;

TTextObject ParseObjectText(std::string_view text);
// Objects written back to back (the designer's clipboard text); at least one.
std::vector<TTextObject> ParseObjectTexts(std::string_view text);
