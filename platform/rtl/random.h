// The process-wide random generator scripts share (Random, Randomize). Without
// Randomize the sequence is the same on every run, as on the platform.
#pragma once

#include <cstdint>

// Seeds the generator from the clock.
void Randomize();
// Seeds it with a fixed value (RandSeed := value), for a repeatable sequence.
void SetRandSeed(std::uint32_t seed);
// An integer 0 <= r < range; 0 when range <= 0.
std::int32_t Random(std::int32_t range);
std::int64_t Random(std::int64_t range);
// A float 0 <= r < 1.
double Random();
