#include "platform/db/row_memory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// Smaller blocks stay with malloc, whose heap keeps them mapped anyway.
constexpr std::size_t smallestKept = 256 * 1024;
// What the kept blocks may add up to; the oldest go first beyond it.
constexpr std::size_t mostKept = std::size_t(64) << 20;

struct TKeptBlocks {
  std::mutex Lock;
  std::vector<std::pair<std::size_t, void*>> Blocks;  // size and block, the oldest first
  std::size_t Total = 0;
};

// Never destroyed: a dataset freed during exit may still give a block back.
TKeptBlocks& keptBlocks() {
  static TKeptBlocks& kept = *new TKeptBlocks;
  return kept;
}

}  // namespace

TRowMemory TakeRowMemory(std::size_t Size) {
  if (Size >= smallestKept) {
    TKeptBlocks& kept = keptBlocks();
    std::lock_guard<std::mutex> guard(kept.Lock);
    // The smallest kept block that holds Size without wasting as much again.
    auto best = kept.Blocks.end();
    for (auto it = kept.Blocks.begin(); it != kept.Blocks.end(); ++it)
      if (it->first >= Size && it->first / 2 <= Size && (best == kept.Blocks.end() || it->first < best->first))
        best = it;
    if (best != kept.Blocks.end()) {
      auto [size, block] = *best;
      kept.Blocks.erase(best);
      kept.Total -= size;
      return TRowMemory(block, TRowMemoryRelease{size});
    }
  }
  void* block = std::malloc(Size > 0 ? Size : 1);
  if (!block) throw std::bad_alloc();
  return TRowMemory(block, TRowMemoryRelease{Size});
}

void TRowMemoryRelease::operator()(void* Block) const {
  if (Size >= smallestKept && Size <= mostKept) {
    TKeptBlocks& kept = keptBlocks();
    std::lock_guard<std::mutex> guard(kept.Lock);
    while (!kept.Blocks.empty() && kept.Total + Size > mostKept) {
      kept.Total -= kept.Blocks.front().first;
      std::free(kept.Blocks.front().second);
      kept.Blocks.erase(kept.Blocks.begin());
    }
    try {
      kept.Blocks.emplace_back(Size, Block);
      kept.Total += Size;
      return;
    } catch (const std::bad_alloc&) {
      // Not kept, then.
    }
  }
  std::free(Block);
}
