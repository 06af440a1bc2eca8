// FormatFloat: a number written through a picture such as "#,##0.00" or
// "0.###E+00", with up to three ";"-separated sections (positive; negative; zero).
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

// Picture characters: "0" digit, "#" optional digit, "." decimal separator, ","
// thousands grouping, "E+" "E-" "e+" "e-" exponent, "..." and '...' literal text;
// everything else is written as it stands. An empty picture or section gives the
// general format. NaN raises EInvalidOp.
std::string FormatFloat(std::string_view format, double value);
std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs);
// The same text in the current settings, written at `into` when it fits in
// `room` bytes: answers its size, or TTextRoom::kNoRoom (then FormatFloat
// makes it, or raises its error).
std::size_t FormatFloatInto(std::string_view format, double value, char* into, std::size_t room);
