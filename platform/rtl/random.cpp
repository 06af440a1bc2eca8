/*
 * One 64-bit Mersenne Twister serves the whole process. It is built on first use with seed 0, and
 * its own mutex is held for each seeding and each draw, so threads take turns on a single
 * sequence.
 */
#include "platform/rtl/random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

struct Generator {
  std::mutex lock;
  std::mt19937_64 engine{0};
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void Randomize() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  g.engine.seed(std::uint64_t(ticks));
}

void SetRandSeed(std::uint32_t seed) {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  g.engine.seed(seed);
}

// The wider overload's result is below range, so narrowing it back loses nothing.
std::int32_t Random(std::int32_t range) { return std::int32_t(Random(std::int64_t(range))); }

std::int64_t Random(std::int64_t range) {
  if (range <= 0) return 0;
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  // The distribution includes both ends, hence range - 1: a range of 6 gives 0 to 5.
  return std::uniform_int_distribution<std::int64_t>(0, range - 1)(g.engine);
}

double Random() {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  // 53 random bits: every double in [0, 1) on the grid of 2^-53, never 1.
  return double(g.engine() >> 11) * 0x1.0p-53;
}
