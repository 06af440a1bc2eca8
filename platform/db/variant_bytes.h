// Byte values as scripts see them: a Variant array of bytes (bounds 0..n-1).
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

Variant VarArrayFromBytes(std::string_view Bytes);
// The bytes of an array of numbers; any other value gives its text.
std::string BytesFromVariant(const Variant& Value);
