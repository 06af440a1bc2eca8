// Booleans to and from text as the platform's SysUtils writes and reads them.
#pragma once

#include <string>
#include <string_view>

// "-1"/"0", or "True"/"False" when useBoolStrs is set.
std::string BoolToStr(bool value, bool useBoolStrs = false);
std::string BoolToStr(bool value, std::string_view trueText, std::string_view falseText);

// "True" and "False" in any letter case, or a number (zero is false). The raising
// form throws EConvertError ""TEXT" is not a valid boolean.".
bool TryStrToBool(std::string_view text, bool& value);
bool StrToBool(std::string_view text);
bool StrToBoolDef(std::string_view text, bool fallback);
