// Text of a table between its code page and the UTF-8 the rest of the system
// uses. Only the Cyrillic code pages 866 and 1251 are converted; the text of
// tables in any other code page passes as it is stored.
#pragma once

#include <string>
#include <string_view>

// Text of code page FromCodePage as code page ToCodePage (through Unicode); the
// same or an unknown code page copies the text.
std::string TranslateString(int FromCodePage, int ToCodePage, std::string_view Source);

// UTF-8 to the table's code page (ToTableCodePage) or back, for code pages 866
// and 1251; other code pages copy. The text ends at its first zero byte.
std::string TranslateText(int CodePage, std::string_view Source, bool ToTableCodePage);

// The same for a fixed slice of a record: Length bytes of Source (up to a zero
// byte) converted; the result is cut or zero-padded to Length bytes.
std::string TranslateFixedText(int CodePage, std::string_view Source, int Length, bool ToTableCodePage);

// Whether TranslateText converts text of this code page.
constexpr bool IsTranslatedCodePage(int CodePage) { return CodePage == 866 || CodePage == 1251; }
