// Reads object text ("object Form1: TForm1 ... end") into its tree. Syntax errors
// raise EParserError with the line and column: "Unterminated string (at 3,12)".
#pragma once

#include <string_view>

#include "platform/classes/object_text_value.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EParserError, Exception)

TTextObject ParseObjectText(std::string_view text);
