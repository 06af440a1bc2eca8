// A write-back cache of an index file's blocks for exclusive use: blocks read
// are kept, blocks written stay in memory until they are flushed or, as the
// least recently used, make room for others.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

class TBlockCache {
 public:
  using TWriter = std::function<void(int Block, const std::uint8_t* Data)>;

  TBlockCache(int ABlockSize, std::size_t ACapacity, TWriter AWriter);

  // Copies a cached block into Buffer; false when it is not cached.
  bool Read(int Block, void* Buffer);
  void Put(int Block, const void* Data, bool Dirty);
  // Writes every modified block, in block order.
  void Flush();
  // Forgets every block (modified ones are lost: flush first).
  void Clear();
  bool Empty() const { return blocks_.empty(); }

 private:
  struct TEntry {
    std::vector<std::uint8_t> Data;
    bool Dirty = false;
    std::list<int>::iterator Use;
  };

  void touch(TEntry& Entry, int Block);
  void evict();

  int blockSize_;
  std::size_t capacity_;
  TWriter writer_;
  std::unordered_map<int, TEntry> blocks_;
  std::list<int> use_;  // most recently used first
};
