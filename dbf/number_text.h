// Numbers as the text of character-coded fields ('N', 'F', block numbers):
// reading with "." as the decimal separator and writing right-aligned in the
// field's width.
#pragma once

#include <cstdint>
#include <string_view>

// The first Length characters read as a decimal integer (an optional sign, then
// digits); Default when they are no number.
int IntFromText(const char* Text, int Length, int Default);
std::int64_t Int64FromText(const char* Text, int Length, std::int64_t Default);
// The characters read as a floating-point number; 0 when they are no number.
double FloatFromText(const char* Text, int Length);

// The value with Decimals decimals, right-aligned in Width characters padded
// with spaces. False (Dest untouched) when it needs more than Width characters
// or is no finite number.
bool FloatToText(int Width, int Decimals, char* Dest, double Value);
// The value in decimal, right-aligned in Width characters padded with Pad; with
// '0' padding the minus sign takes the first position. False (Dest untouched)
// when it does not fit.
bool IntToText(int Width, char Pad, char* Dest, std::int64_t Value);
