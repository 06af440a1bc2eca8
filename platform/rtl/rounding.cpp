/*
 * Rounds doubles and 128-bit quotients to Int64, working out the remainder first and moving the
 * whole part by one where the nearest or even neighbour asks for it. The Try functions leave
 * result untouched on failure.
 */
#include "platform/rtl/rounding.h"

#include <cmath>

#include "platform/rtl/sysutils_exceptions.h"

bool TryRoundToInt64(double value, std::int64_t& result) {
  double whole = std::floor(value);
  // The floor makes rest non-negative for negative values too: -2.5 gives whole -3 and rest 0.5,
  // and as -3 is odd it becomes -2.
  double rest = value - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  // 2^63 is exact in a double; every double below it converts without overflow.
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) return false;
  result = static_cast<std::int64_t>(whole);
  return true;
}

std::int64_t RoundToInt64(double value) {
  std::int64_t r;
  if (!TryRoundToInt64(value, r)) throw EInvalidOp(SInvalidOp);
  return r;
}

bool TryRoundedQuotient(__int128 numerator, __int128 denominator, std::int64_t& result) {
  if (denominator < 0) numerator = -numerator, denominator = -denominator;
  __int128 q = numerator / denominator;
  __int128 r = numerator % denominator;  // same sign as the numerator
  __int128 twice = 2 * (r < 0 ? -r : r);
  // Division truncates toward zero, so the step follows the remainder's sign: -7 / 2 gives q = -3
  // and r = -1, a tie on an odd q, hence -4.
  if (twice > denominator || (twice == denominator && q % 2 != 0)) q += r < 0 ? -1 : 1;
  if (q < INT64_MIN || q > INT64_MAX) return false;
  result = static_cast<std::int64_t>(q);
  return true;
}

std::int64_t RoundCurrencyToInt64(std::int64_t scaled) {
  std::int64_t r = 0;
  TryRoundedQuotient(scaled, 10000, r);  // always fits
  return r;
}
