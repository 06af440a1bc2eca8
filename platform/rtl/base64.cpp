/*
 * Converts bytes to Base64 and back by gathering 24 bits at a time in an integer, as three bytes
 * or four digits.
 */
#include "platform/rtl/base64.h"

#include <algorithm>
#include <cstdint>

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string EncodeBase64(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, data.size() - i);
    std::uint32_t group = 0;
    // Missing bytes count as zero bits. A lone "M" (0x4D) makes 0x4D0000, whose first two digits
    // are T and Q; n + 1 digits are written and the rest padded, giving "TQ==".
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? std::uint8_t(data[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  std::uint32_t group = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int d = Base64Digit(c);
    if (d < 0) continue;
    group = group << 6 | std::uint32_t(d);
    if (++count == 4) {
      out += char(group >> 16);
      out += char(group >> 8);
      out += char(group);
      group = 0;
      count = 0;
    }
  }
  // Two digits hold one byte, three hold two; a single digit holds none.
  if (count >= 2) {
    // Moves the digits to where a full group has them: "TQ" gathers 0x4D0, shifted by 12 to
    // 0x4D0000.
    group <<= 6 * (4 - count);
    out += char(group >> 16);
    if (count == 3) out += char(group >> 8);
  }
  return out;
}
