// Points with the platform's record layout (two 32-bit integers, X at 0, Y at 4).
#pragma once

#include <cstdint>

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};
static_assert(sizeof(TPoint) == 8);
