/*
 * Keeps up to FCapacity blocks in memory, the most recently used at the front of FUse. Each entry
 * holds its own place in that list, so both must change together. Dirty blocks reach FWriter on
 * eviction or in Flush.
 */
#include "dbf/xdbf_blockcache.h"

#include <algorithm>
#include <cstring>

TBlockCache::TBlockCache(int ABlockSize, std::size_t ACapacity, TWriter AWriter)
    : FBlockSize(ABlockSize), FCapacity(std::max<std::size_t>(ACapacity, 1)), FWriter(std::move(AWriter)) {}

void TBlockCache::Touch(TEntry& Entry, int Block) {
  FUse.erase(Entry.Use);
  FUse.push_front(Block);
  Entry.Use = FUse.begin();
}

bool TBlockCache::Read(int Block, void* Buffer) {
  auto it = FBlocks.find(Block);
  if (it == FBlocks.end()) return false;
  std::memcpy(Buffer, it->second.Data.data(), std::size_t(FBlockSize));
  Touch(it->second, Block);
  return true;
}

void TBlockCache::Put(int Block, const void* Data, bool Dirty) {
  auto it = FBlocks.find(Block);
  if (it == FBlocks.end()) {
    // The capacity is at least 1, so a full cache has a block to evict.
    if (FBlocks.size() >= FCapacity) Evict();
    FUse.push_front(Block);
    it = FBlocks.emplace(Block, TEntry{std::vector<std::uint8_t>(std::size_t(FBlockSize)), false, FUse.begin()}).first;
  } else {
    Touch(it->second, Block);
  }
  std::memcpy(it->second.Data.data(), Data, std::size_t(FBlockSize));
  // A clean Put keeps an earlier dirty mark, as that block is still unwritten.
  it->second.Dirty = it->second.Dirty || Dirty;
}

void TBlockCache::Evict() {
  int block = FUse.back();
  FUse.pop_back();
  auto it = FBlocks.find(block);
  if (it->second.Dirty) FWriter(block, it->second.Data.data());
  FBlocks.erase(it);
}

void TBlockCache::Flush() {
  std::vector<int> dirty;
  for (auto& [block, entry] : FBlocks)
    if (entry.Dirty) dirty.push_back(block);
  // Blocks are written in ascending order.
  std::sort(dirty.begin(), dirty.end());
  for (int block : dirty) {
    TEntry& entry = FBlocks[block];
    FWriter(block, entry.Data.data());
    entry.Dirty = false;
  }
}

void TBlockCache::Clear() {
  // Dirty blocks are dropped unwritten; call Flush first to keep them.
  FBlocks.clear();
  FUse.clear();
}
