// Points and rectangles with the platform's record layouts: a point is two 32-bit
// integers (X at 0, Y at 4); a rectangle is four, and its Right and Bottom lie just
// outside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Geometry saturates: a sum or difference past the range of a 32-bit integer
// stays at its end, so extreme positions and sizes never wrap around.
constexpr std::int32_t SaturateInt32(std::int64_t v) {
  return std::int32_t(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};
static_assert(sizeof(TPoint) == 8);

struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::int32_t Width() const { return SaturateInt32(std::int64_t(Right) - Left); }
  std::int32_t Height() const { return SaturateInt32(std::int64_t(Bottom) - Top); }
  bool Contains(std::int32_t x, std::int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  bool operator==(const TRect&) const = default;
};
static_assert(sizeof(TRect) == 16);
constexpr TRect Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return {l, t, r, b}; }
constexpr TRect Bounds(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) {
  return {l, t, SaturateInt32(std::int64_t(l) + w), SaturateInt32(std::int64_t(t) + h)};
}
