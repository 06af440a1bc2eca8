// MD5 digests (RFC 1321) of byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<std::uint8_t, 16> MD5Digest(std::string_view data);
// The digest as 32 lower-case hexadecimal digits.
std::string MD5String(std::string_view data);
