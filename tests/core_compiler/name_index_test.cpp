#include "core/name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::int32_t> positionsOf(const TNameIndex& index, std::uint32_t hash) {
  std::vector<std::int32_t> found;
  index.Find(hash, [&](std::int32_t p) {
    found.push_back(p);
    return false;
  });
  return found;
}

// Thousands of hashes, many landing on one slot, some repeated: every hash
// keeps its positions in the order they were added through the table's growth.
TEST(NameIndex, KeepsEveryHashsPositionsInOrderThroughGrowth) {
  TNameIndex index;
  EXPECT_TRUE(positionsOf(index, 5).empty());
  std::vector<std::vector<std::int32_t>> expected(3000);
  // Hashes 0, 4096, 8192, ... and their neighbours collide in the low bits.
  auto hashOf = [](std::int32_t key) { return static_cast<std::uint32_t>(key % 1000) * 4096u + (key % 7); };
  for (std::int32_t position = 0; position < 3000; ++position) {
    index.Add(hashOf(position % 1000), position);
    expected[static_cast<std::size_t>(position % 1000)].push_back(position);
  }
  for (std::int32_t key = 0; key < 1000; ++key)
    EXPECT_EQ(positionsOf(index, hashOf(key)), expected[static_cast<std::size_t>(key)]) << key;
  EXPECT_TRUE(positionsOf(index, 4096u * 2000u + 3u).empty());

  // The search stops at the first position the visitor takes.
  std::int32_t visited = 0;
  EXPECT_TRUE(index.Find(hashOf(1), [&](std::int32_t p) {
    ++visited;
    return p == 1001;
  }));
  EXPECT_EQ(visited, 2);

  index.Clear();
  EXPECT_TRUE(positionsOf(index, hashOf(1)).empty());
  index.Add(hashOf(1), 0);
  EXPECT_EQ(positionsOf(index, hashOf(1)), std::vector<std::int32_t>{0});
}

}  // namespace
