// Rounding to integers the way the platform rounds: to the nearest, halves to
// the even neighbour ("banker's rounding"), so 2.5 gives 2 and 3.5 gives 4.
#pragma once

#include <cstdint>

// False for NaN, infinities and values outside the Int64 range.
bool TryRoundToInt64(double value, std::int64_t& result);
// Raises EInvalidOp "Invalid floating point operation" where TryRoundToInt64 fails.
std::int64_t RoundToInt64(double value);
// numerator / denominator rounded likewise; false when the quotient leaves the
// Int64 range. The denominator is not zero.
bool TryRoundedQuotient(__int128 numerator, __int128 denominator, std::int64_t& result);
// A currency (scaled by 10000) rounded to whole units.
std::int64_t RoundCurrencyToInt64(std::int64_t scaled);
