/*
 * Fills sixteen bytes from the kernel's random source, packs them high byte first into the fields,
 * then overwrites the version and variant bits; the text form prints the fields in that order.
 */
#include "platform/rtl/guid.h"

#include <sys/random.h>

#include <cstdio>
#include <random>

TGUID CreateGUID() {
  std::uint8_t bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    // An error leaves got short, which makes the fallback replace all sixteen bytes.
    if (n <= 0) break;
    got += std::size_t(n);
  }
  if (got < sizeof bytes) {
    // No kernel entropy call: the C++ device is the fallback, never a fixed value.
    std::random_device device;
    for (std::uint8_t& b : bytes) b = std::uint8_t(device());
  }
  TGUID g;
  g.D1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
  g.D2 = std::uint16_t(bytes[4] << 8 | bytes[5]);
  // Bytes F7 3C give 0x473C: the mask clears the top four bits for the version.
  g.D3 = std::uint16_t((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000;  // version 4: random
  for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
  g.D4[0] = std::uint8_t((g.D4[0] & 0x3F) | 0x80);  // the RFC 4122 variant
  return g;
}

std::string GUIDToString(const TGUID& g) {
  // The text takes 38 characters plus the terminating null.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.D1), unsigned(g.D2),
                unsigned(g.D3), g.D4[0], g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return buf;
}
