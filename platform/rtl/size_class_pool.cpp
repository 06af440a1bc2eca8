#include "platform/rtl/size_class_pool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/rtl/large_pages.h"

namespace {

// A free object's link, read where the sanitized build keeps it poisoned.
void* nextOf(const void* Free) {
  void* next;
  VELKO_POOL_UNPOISON(Free, sizeof next);
  std::memcpy(&next, Free, sizeof next);
  VELKO_POOL_POISON(Free, sizeof next);
  return next;
}

}  // namespace

TSizeClassPool::TSizeClassPool(std::size_t MarkBytes, void (*Listed)(std::byte* Block))
    : markBytes_(MarkBytes),
      // Objects start on a cache line of their own, after the marks and head.
      firstObject_((MarkBytes + sizeof(TBlockHead) + 63) / 64 * 64),
      listed_(Listed) {}

TSizeClassPool::~TSizeClassPool() {
  for (std::size_t k = 0; k < chunks_.size(); ++k) {
    const bool large = k >= kSmallChunks;
    VELKO_POOL_UNPOISON(chunks_[k], large ? kLargePageBytes : kChunkBlocks * kBlockBytes);
    ::operator delete(chunks_[k], std::align_val_t(large ? kLargePageBytes : kBlockBytes));
  }
}

void TSizeClassPool::startBlock(TSizeClass& Class, std::size_t Bytes) {
  if (spare_.empty()) {
    // Blocks are taken a chunk at a time: one aligned allocation wastes up to
    // a block's size of address space for its alignment.
    const bool large = chunks_.size() >= kSmallChunks;
    const std::size_t blocks = large ? kLargePageBytes / kBlockBytes : kChunkBlocks;
    auto* chunk = static_cast<std::byte*>(
        ::operator new(blocks* kBlockBytes, std::align_val_t(large ? kLargePageBytes : kBlockBytes)));
    if (large) AdviseLargePages(chunk, kLargePageBytes);  // only advice: refused, the chunk works as well
    chunks_.push_back(chunk);
    for (std::size_t i = blocks; i-- > 0;) spare_.push_back(chunk + i * kBlockBytes);
  }
  // Room for the block's entry first: once listed, a block must be kept.
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 16);
  std::byte* block = spare_.back();
  spare_.pop_back();
  std::memset(block, 0, markBytes_);
  auto* head = new (block + markBytes_)
      TBlockHead{static_cast<std::uint32_t>(Bytes), static_cast<std::uint32_t>((kBlockBytes - firstObject_) / Bytes)};
  VELKO_POOL_POISON(block + firstObject_, kBlockBytes - firstObject_);
  if (listed_) listed_(block);
  blocks_.push_back(block);
  Class.Block = block;
  Class.Next = block + firstObject_;
  Class.Left = head->Objects;
}

std::string TSizeClassPool::AddressText(const void* Address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", Address);
  return text;
}

std::vector<std::string> TSizeClassPool::Check(TMarkCheck Marks) {
  std::vector<std::string> problems;
  std::lock_guard g(lock_);
  std::vector<std::byte*> blocks = blocks_;
  std::sort(blocks.begin(), blocks.end());
  // For each block (in address order): the objects carved from it and which
  // of them are free.
  std::vector<std::size_t> carved(blocks.size());
  std::vector<std::vector<bool>> free(blocks.size());
  std::vector<bool> sound(blocks.size(), true);
  std::size_t carvedAll = 0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const TBlockHead& head = headOf(blocks[b]);
    const std::size_t bytes = head.ObjectBytes;
    if (bytes < kSmallest || bytes > kLargest || bytes % kGrain ||
        head.Objects != (kBlockBytes - firstObject_) / bytes) {
      problems.push_back("the block at " + AddressText(blocks[b]) + " has a broken head");
      sound[b] = false;
      continue;
    }
    const TSizeClass& c = classes_[bytes / kGrain];
    carved[b] = head.Objects - (c.Block == blocks[b] ? c.Left : 0);
    free[b].assign(carved[b], false);
    carvedAll += carved[b];
  }
  std::size_t freeAll = 0;
  for (std::size_t bytes = kSmallest; bytes <= kLargest; bytes += kGrain) {
    const std::string list = "the free list of " + std::to_string(bytes) + "-byte objects ";
    for (const void* f = classes_[bytes / kGrain].Free; f; f = nextOf(f)) {
      const auto address = reinterpret_cast<std::uintptr_t>(f);
      auto* block = reinterpret_cast<std::byte*>(address & ~(kBlockBytes - 1));
      const auto at = std::lower_bound(blocks.begin(), blocks.end(), block);
      // A link that leads astray is not followed: what it leads to may not be
      // memory at all.
      if (at == blocks.end() || *at != block) {
        problems.push_back(list + "holds " + AddressText(f) + ", in no block of the pool");
        break;
      }
      const std::size_t b = static_cast<std::size_t>(at - blocks.begin());
      const std::size_t offset = address - reinterpret_cast<std::uintptr_t>(block);
      if (headOf(block).ObjectBytes != bytes) {
        problems.push_back(list + "holds " + AddressText(f) + ", in a block of another size");
        break;
      }
      if (offset < firstObject_ || (offset - firstObject_) % bytes) {
        problems.push_back(list + "holds " + AddressText(f) + ", which starts no object");
        break;
      }
      const std::size_t index = (offset - firstObject_) / bytes;
      if (index >= carved[b]) {
        problems.push_back(list + "holds " + AddressText(f) + ", never handed out");
        break;
      }
      if (free[b][index]) {
        problems.push_back(list + "holds " + AddressText(f) + " twice");
        break;
      }
      free[b][index] = true;
      ++freeAll;
    }
  }
  if (carvedAll - freeAll != handedOut_)
    problems.push_back(std::to_string(handedOut_) + " objects are counted handed out, " +
                       std::to_string(carvedAll - freeAll) + " by the blocks and free lists");
  if (Marks)
    for (std::size_t b = 0; b < blocks.size(); ++b)
      if (sound[b]) Marks(blocks[b], firstObject_, carved[b], free[b], problems);
  return problems;
}
