// The ternary raster operations of the platform's graphics interface: a copy
// mode's third byte is the truth table of the result over the pattern (brush),
// source and destination bits, so one formula serves every mode.
#pragma once

#include <cstdint>

#include "platform/rtl/shared_symbols.h"

// Combines 24-bit RGB values bit by bit; the result keeps the low 24 bits.
VELKO_SHARED std::uint32_t ApplyRop3(std::int32_t CopyMode, std::uint32_t Pattern, std::uint32_t Source,
                                     std::uint32_t Dest);
// Whether a copy mode reads the source or the destination at all.
VELKO_SHARED bool RopUsesSource(std::int32_t CopyMode);
bool RopUsesDest(std::int32_t CopyMode);
