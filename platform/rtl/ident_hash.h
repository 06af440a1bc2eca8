// The name hash that every identifier, type and keyword lookup compares before
// comparing the lower-case names themselves: the ELF (PJW) hash over the bytes
// of the lower-case UTF-8 name. 0 never comes out, so callers may keep 0 to mean
// "not computed yet".
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::uint32_t NameHash(std::string_view lowerName) noexcept {
  std::uint32_t h = 0;
  for (char c : lowerName) {
    h = (h << 4) + static_cast<unsigned char>(c);
    const std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h = (h ^ (g >> 24)) & ~g;
  }
  return h == 0 ? 0xFFFFFFFFu : h;
}
