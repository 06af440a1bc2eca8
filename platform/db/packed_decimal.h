// Decimal numbers of up to 64 digits in the packed form the platform's
// datasets store and their binary packets carry: byte 0 the number of digits,
// byte 1 the sign (bit 7) and how many of the digits follow the point, then the
// digits two to a byte, the first in the high half; zero is all zero bytes.
// Texts here are canonical: an optional "-", the integer digits without
// leading zeros ("0" when there are none), then "." and the fraction digits
// when any of them is not zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int BCDByteSize = 34;
inline constexpr int BCDMaxDigits = 64;

// The canonical text of Text (blanks around it, a sign, digits, a decimal
// point written "." or DecimalSeparator, digits); false when Text is no such
// number or has more than BCDMaxDigits digits that count.
bool TryCanonicalDecimal(std::string_view Text, char DecimalSeparator, std::string& Canonical);
// The packed form of a canonical text, BCDByteSize bytes.
std::string BCDBytesOf(const std::string& Canonical);
// The canonical text of a packed number; false when its first two bytes
// describe none.
bool TryBCDTextOf(const std::uint8_t* Bytes, std::string& Canonical);
// Compares two canonical texts by value: negative, zero or positive.
int CompareDecimals(const std::string& A, const std::string& B);
