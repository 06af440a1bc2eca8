#include "platform/rtl/size_class_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& Lines) {
  std::string all;
  for (const std::string& line : Lines) all += line + "\n";
  return all;
}

}  // namespace

// Objects of many sizes made and freed in a shuffled order: every object is
// its own (none overlaps another), freed memory is handed out again before new
// memory, and the checker finds the pool sound at every step.
TEST(SizeClassPool, HandsOutDistinctObjectsAndStaysSound) {
  TSizeClassPool pool(0);
  struct TMade {
    std::byte* At;
    std::size_t Size;
  };
  std::vector<TMade> made;
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> size(1, TSizeClassPool::kLargest);
  for (int k = 0; k < 10000; ++k) {
    const std::size_t bytes = size(random);
    auto* at = static_cast<std::byte*>(pool.Take(bytes));
    std::fill(at, at + bytes, std::byte(k));
    made.push_back({at, bytes});
  }
  EXPECT_EQ(joined(pool.Check()), "");
  std::vector<TMade> sorted = made;
  std::sort(sorted.begin(), sorted.end(), [](const TMade& a, const TMade& b) { return a.At < b.At; });
  for (std::size_t k = 1; k < sorted.size(); ++k) ASSERT_LE(sorted[k - 1].At + sorted[k - 1].Size, sorted[k].At);
  for (const TMade& m : sorted) ASSERT_EQ(reinterpret_cast<std::uintptr_t>(m.At) % TSizeClassPool::kGrain, 0u);

  std::shuffle(made.begin(), made.end(), random);
  const std::size_t kept = made.size() / 3;
  for (std::size_t k = kept; k < made.size(); ++k) pool.Give(made[k].At, made[k].Size);
  EXPECT_EQ(pool.HandedOut(), kept);
  EXPECT_EQ(joined(pool.Check()), "");
  // The last object freed of a size is the next one handed out of it.
  void* again = pool.Take(made.back().Size);
  EXPECT_EQ(again, made.back().At);
  pool.Give(again, made.back().Size);
  for (std::size_t k = 0; k < kept; ++k) pool.Give(made[k].At, made[k].Size);
  EXPECT_EQ(pool.HandedOut(), 0u);
  EXPECT_EQ(joined(pool.Check()), "");
  EXPECT_THROW(pool.Take(TSizeClassPool::kLargest + 1), std::bad_alloc);
}

// Each way a caller can break the pool is found by the checker, named in its
// line, and the count no longer adds up.
TEST(SizeClassPool, CheckerFindsBrokenFreeLists) {
  static constexpr std::size_t kSize = 48;
  struct TCase {
    const char* Fault;
    std::function<void(TSizeClassPool&, std::byte* Object)> Plant;
    const char* Finding;
  };
  // The sanitized build stops at a write into memory the pool does not hand
  // out; the cases let it through (as the release build does) to reach the
  // checker.
  const TCase cases[] = {
      {"freed twice",
       [](TSizeClassPool& p, std::byte* o) {
         p.Give(o, kSize);
         VELKO_POOL_UNPOISON(o, kSize);
         p.Give(o, kSize);
       },
       " twice"},
      {"freed with another size", [](TSizeClassPool& p, std::byte* o) { p.Give(o, 2 * kSize); },
       "in a block of another size"},
      {"inside an object", [](TSizeClassPool& p, std::byte* o) { p.Give(o + 8, kSize); }, "which starts no object"},
      {"never handed out",
       [](TSizeClassPool& p, std::byte* o) {
         VELKO_POOL_UNPOISON(o + 4 * kSize, kSize);
         p.Give(o + 4 * kSize, kSize);
       },
       "never handed out"},
  };
  for (const TCase& c : cases) {
    TSizeClassPool pool(0);
    auto* object = static_cast<std::byte*>(pool.Take(kSize));
    pool.Take(kSize);
    c.Plant(pool, object);
    const std::string found = joined(pool.Check());
    EXPECT_NE(found.find(c.Finding), std::string::npos) << c.Fault << ":\n" << found;
    EXPECT_NE(found.find("by the blocks and free lists"), std::string::npos) << c.Fault << ":\n" << found;
  }
  // Memory from elsewhere given to the pool: the walk stops there.
  TSizeClassPool pool(0);
  auto elsewhere = std::make_unique<std::byte[]>(kSize);
  pool.Give(elsewhere.get(), kSize);
  EXPECT_NE(joined(pool.Check()).find("in no block of the pool"), std::string::npos);
  VELKO_POOL_UNPOISON(elsewhere.get(), kSize);
}
