// Character-set conversion for mail and web texts, between any two of the
// 108 TMimeChar sets: through the system's iconv, and for the sets it lacks
// through our own code or ICU (mime_charset_codecs.h).
#pragma once

#include <string>

#include "platform/net/net_types.h"

// The iconv name of a TMimeChar ordinal ("" when out of range).
std::string MimeCharName(TMimeChar Value);
// Value re-coded from CharFrom to CharTo; characters CharTo lacks are left
// out. A set pair iconv cannot convert gives Value unchanged.
std::string CharsetConversion(const std::string& Value, TMimeChar CharFrom, TMimeChar CharTo);
