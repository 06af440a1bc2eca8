// Byte order of the numbers in the engine's files: little-endian in most
// places, big-endian in dBase VII binary values and FoxPro memo files.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The operands are promoted to int, and the cast drops the bits above 16: 0x1234 gives 0x12 |
// 0x123400, cut to 0x3412.
inline std::uint16_t SwapWordBE(std::uint16_t v) { return std::uint16_t((v >> 8) | (v << 8)); }
inline std::uint32_t SwapIntBE(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t SwapInt64BE(std::uint64_t v) { return __builtin_bswap64(v); }

// Reading byte by byte makes the result independent of the host's byte order and of the alignment
// of p.
inline std::uint16_t GetWordLE(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t GetIntLE(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would reach
  // the sign bit.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// The upper half is widened to 64 bits first, since shifting a 32-bit value by 32 is undefined.
inline std::uint64_t GetInt64LE(const std::uint8_t* p) { return GetIntLE(p) | std::uint64_t(GetIntLE(p + 4)) << 32; }
inline std::uint16_t GetWordBE(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }
// Bytes 12 34 56 78 (hex) are first read as 0x78563412 and then swapped to 0x12345678.
inline std::uint32_t GetIntBE(const std::uint8_t* p) { return SwapIntBE(GetIntLE(p)); }
inline std::uint64_t GetInt64BE(const std::uint8_t* p) { return SwapInt64BE(GetInt64LE(p)); }

inline void PutWordLE(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
inline void PutIntLE(std::uint8_t* p, std::uint32_t v) {
  // Lowest byte first: i = 0 stores bits 0 to 7.
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
inline void PutInt64LE(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
inline void PutWordBE(std::uint8_t* p, std::uint16_t v) { PutWordLE(p, SwapWordBE(v)); }
inline void PutIntBE(std::uint8_t* p, std::uint32_t v) { PutIntLE(p, SwapIntBE(v)); }
inline void PutInt64BE(std::uint8_t* p, std::uint64_t v) { PutInt64LE(p, SwapInt64BE(v)); }

// bit_cast keeps the 64 bits as they are; a numeric conversion would change them.
inline double GetDoubleBE(const std::uint8_t* p) { return std::bit_cast<double>(GetInt64BE(p)); }
inline double GetDoubleLE(const std::uint8_t* p) { return std::bit_cast<double>(GetInt64LE(p)); }
inline void PutDoubleBE(std::uint8_t* p, double v) { PutInt64BE(p, std::bit_cast<std::uint64_t>(v)); }
inline void PutDoubleLE(std::uint8_t* p, double v) { PutInt64LE(p, std::bit_cast<std::uint64_t>(v)); }

// Position of the first Byte in the Length bytes at Buffer, or -1.
inline int MemScan(const void* Buffer, std::uint8_t Byte, int Length) {
  // A negative Length would turn into a huge size_t in memchr.
  if (Length <= 0) return -1;
  const void* hit = std::memchr(Buffer, Byte, std::size_t(Length));
  return hit ? int(static_cast<const std::uint8_t*>(hit) - static_cast<const std::uint8_t*>(Buffer)) : -1;
}
