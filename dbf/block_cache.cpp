/*
 * Keeps block copies in a map and their order of use in a list, with each entry holding its own
 * list position. Read and Put move a block to the front; a Put of a new block into a full cache
 * evicts from the back. Modified data reaches the writer only through eviction or Flush.
 */
#include "dbf/block_cache.h"

#include <algorithm>
#include <cstring>

TBlockCache::TBlockCache(int ABlockSize, std::size_t ACapacity, TWriter AWriter)
    : blockSize_(ABlockSize), capacity_(std::max<std::size_t>(ACapacity, 1)), writer_(std::move(AWriter)) {}

void TBlockCache::touch(TEntry& Entry, int Block) {
  use_.erase(Entry.Use);
  use_.push_front(Block);
  Entry.Use = use_.begin();
}

bool TBlockCache::Read(int Block, void* Buffer) {
  auto it = blocks_.find(Block);
  if (it == blocks_.end()) return false;
  std::memcpy(Buffer, it->second.Data.data(), std::size_t(blockSize_));
  touch(it->second, Block);
  return true;
}

void TBlockCache::Put(int Block, const void* Data, bool Dirty) {
  auto it = blocks_.find(Block);
  if (it == blocks_.end()) {
    if (blocks_.size() >= capacity_) evict();
    // The list node must exist first, because the new entry stores its iterator.
    use_.push_front(Block);
    it = blocks_.emplace(Block, TEntry{std::vector<std::uint8_t>(std::size_t(blockSize_)), false, use_.begin()}).first;
  } else {
    touch(it->second, Block);
  }
  std::memcpy(it->second.Data.data(), Data, std::size_t(blockSize_));
  // A clean Put never clears the mark: true || false stays true until Flush.
  it->second.Dirty = it->second.Dirty || Dirty;
}

void TBlockCache::evict() {
  int block = use_.back();
  use_.pop_back();
  auto it = blocks_.find(block);
  if (it->second.Dirty) writer_(block, it->second.Data.data());
  blocks_.erase(it);
}

void TBlockCache::Flush() {
  std::vector<int> dirty;
  for (auto& [block, entry] : blocks_)
    if (entry.Dirty) dirty.push_back(block);
  // The map has no useful order, so the block numbers are sorted before writing.
  std::sort(dirty.begin(), dirty.end());
  for (int block : dirty) {
    TEntry& entry = blocks_[block];
    writer_(block, entry.Data.data());
    entry.Dirty = false;
  }
}

void TBlockCache::Clear() {
  blocks_.clear();
  use_.clear();
}
