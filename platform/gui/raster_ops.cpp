#include "platform/gui/raster_ops.h"

namespace {
unsigned ropTable(std::int32_t mode) { return (std::uint32_t(mode) >> 16) & 0xFF; }
}  // namespace

std::uint32_t ApplyRop3(std::int32_t CopyMode, std::uint32_t P, std::uint32_t S, std::uint32_t D) {
  unsigned table = ropTable(CopyMode);
  std::uint32_t result = 0;
  // Bit i of the table is the result where pattern, source and destination
  // bits are (i >> 2, i >> 1, i) & 1.
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    result |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return result & 0xFFFFFF;
}

bool RopUsesSource(std::int32_t CopyMode) {
  unsigned t = ropTable(CopyMode);
  return ((t >> 2) & 0x33) != (t & 0x33);
}

bool RopUsesDest(std::int32_t CopyMode) {
  unsigned t = ropTable(CopyMode);
  return ((t >> 1) & 0x55) != (t & 0x55);
}
