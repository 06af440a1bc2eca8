// Base64 (RFC 4648 alphabet): standard encoding with "=" padding and no line
// breaks, and the lenient decoding the platform uses for received text.
#pragma once

#include <string>
#include <string_view>

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The 6-bit value of an alphabet character; -1 for any other character.
int Base64Digit(char c);

std::string EncodeBase64(std::string_view data);
// Characters outside the alphabet are skipped; the first "=" ends the data; a
// last incomplete group gives the whole bytes it holds. Never fails.
std::string DecodeBase64(std::string_view text);
