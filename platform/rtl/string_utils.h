// Text routines of the platform's SysUtils: trimming, replacing, line breaks and
// quoting. Text is UTF-8; case-insensitive matching folds whole characters.
#pragma once

#include <string>
#include <string_view>

// Without the characters of code 32 or less at the start, the end, or both.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

using TReplaceFlags = unsigned;
constexpr TReplaceFlags rfReplaceAll = 1;  // every occurrence, not just the first
constexpr TReplaceFlags rfIgnoreCase = 2;  // letters match in either case
// An empty oldPattern leaves s unchanged.
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);

// Every line break (CR LF, a lone CR, a lone LF) becomes CR LF.
std::string AdjustLineBreaks(std::string_view s);

// s in quotes, each quote inside doubled.
std::string AnsiQuotedStr(std::string_view s, char quote);
// The text between the opening quote and its closing one, doubled quotes made
// single; the rest of s when the closing quote is missing; s unchanged when it
// does not begin with the quote.
std::string AnsiDequotedStr(std::string_view s, char quote);
