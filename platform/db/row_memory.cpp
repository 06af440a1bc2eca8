#include "platform/db/row_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/rtl/large_pages.h"

namespace {

// Smaller blocks stay with malloc, whose heap keeps them mapped anyway.
constexpr std::size_t smallestKept = 256 * 1024;
// What the kept blocks may add up to (an eighth of the memory, at most a
// gigabyte); the oldest go first beyond it.
std::size_t mostKept() {
  static const std::size_t most = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    const std::size_t eighth = pages > 0 && page > 0 ? std::size_t(pages) * std::size_t(page) / 8 : 0;
    return std::clamp(eighth, std::size_t(64) << 20, std::size_t(1) << 30);
  }();
  return most;
}
// Of those, the ones given back last, up to a quarter of them, stay as they
// are, ready for the next load; pages of the older ones are the system's to
// take back when it runs short (see release). Handing pages back is not
// free: it clears them from the page tables, and the next write to each
// page marks it anew, which costs as much as writing a load's rows on a
// machine whose page tables are kept by a hypervisor.
std::size_t mostReady() { return mostKept() / 4; }
// A large block is a mapping of its own, outside malloc's heap, so that
// keeping it changes nothing of how the heap grows and shrinks for the rest
// of the program. Its first bytes hold its usable size: a list may give a
// block back as the size it asked for, less than the block it was handed.
constexpr std::size_t headerSize = 64;
// From this size on a block asks for large pages. A large page is taken
// whole at the first byte written in it, and a load's last block is mostly
// filled only in part: from 8 MB on, what may stand unused is a small share
// of the load (at 4 MB a load of 5 MB of rows held 2 MB more than it used).
[[maybe_unused]] constexpr std::size_t hugePageBlock = std::size_t(8) << 20;

struct TKeptBlock {
  std::size_t Size;  // usable
  void* Block;
  bool Released;  // its pages handed back (see release)
};

struct TKeptBlocks {
  std::mutex Lock;
  std::vector<TKeptBlock> Blocks;  // the oldest first
  std::size_t Total = 0;
};

// Never destroyed: a dataset freed during exit may still give a block back.
TKeptBlocks& keptBlocks() {
  static TKeptBlocks& kept = *new TKeptBlocks;
  return kept;
}

std::size_t& usableSize(void* Block) {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(Block) - headerSize);
}

// Under the leak checker the blocks stay in the heap: it looks for pointers
// there, not in mappings of their own, and rows point to what they own
// (blobs, older versions).
void* mapBlock(std::size_t Size) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  if (Size > std::size_t(-1) - headerSize - page) throw std::bad_alloc();
#if defined(__SANITIZE_ADDRESS__)
  const std::size_t length = Size + headerSize;
  void* map = std::malloc(length);
  if (!map) throw std::bad_alloc();
#else
  const std::size_t length = (Size + headerSize + page - 1) / page * page;
  void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  // A block of megabytes is filled whole: mapped in large pages, it costs a
  // page fault every 2 MB rather than every 4 KB.
  if (length >= hugePageBlock) AdviseLargePages(map, length);
#endif
  void* block = static_cast<char*>(map) + headerSize;
  usableSize(block) = length - headerSize;
  return block;
}

// A kept block's pages may go back to the system when memory runs short,
// else the next load finds them mapped and written, with no page to fault
// in and clear.
void release(void* Block) {
#if defined(__SANITIZE_ADDRESS__)
  (void)Block;
#else
  // Not the first page: it holds the block's size.
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  char* map = static_cast<char*>(Block) - headerSize;
  const std::size_t length = usableSize(Block) + headerSize;
  if (length > page) madvise(map + page, length - page, MADV_FREE);
#endif
}

void unmapBlock(void* Block) {
  void* map = static_cast<char*>(Block) - headerSize;
#if defined(__SANITIZE_ADDRESS__)
  std::free(map);
#else
  munmap(map, usableSize(Block) + headerSize);
#endif
}

}  // namespace

TRowMemory TakeRowMemory(std::size_t Size) {
  if (Size < smallestKept) {
    void* block = std::malloc(Size > 0 ? Size : 1);
    if (!block) throw std::bad_alloc();
    return TRowMemory(block, TRowMemoryRelease{Size});
  }
  {
    TKeptBlocks& kept = keptBlocks();
    std::lock_guard<std::mutex> guard(kept.Lock);
    // The smallest kept block that holds Size without wasting as much again.
    auto best = kept.Blocks.end();
    for (auto it = kept.Blocks.begin(); it != kept.Blocks.end(); ++it)
      if (it->Size >= Size && it->Size / 2 <= Size && (best == kept.Blocks.end() || it->Size < best->Size)) best = it;
    if (best != kept.Blocks.end()) {
      const TKeptBlock found = *best;
      kept.Blocks.erase(best);
      kept.Total -= found.Size;
      return TRowMemory(found.Block, TRowMemoryRelease{found.Size});
    }
  }
  return TRowMemory(mapBlock(Size), TRowMemoryRelease{Size});
}

void TRowMemoryRelease::operator()(void* Block) const {
  if (Size < smallestKept) {
    std::free(Block);
    return;
  }
  const std::size_t size = usableSize(Block);
  if (size <= mostKept()) {
    TKeptBlocks& kept = keptBlocks();
    std::lock_guard<std::mutex> guard(kept.Lock);
    while (!kept.Blocks.empty() && kept.Total + size > mostKept()) {
      kept.Total -= kept.Blocks.front().Size;
      unmapBlock(kept.Blocks.front().Block);
      kept.Blocks.erase(kept.Blocks.begin());
    }
    try {
      kept.Blocks.push_back({size, Block, false});
      kept.Total += size;
    } catch (const std::bad_alloc&) {
      // Not kept, then.
      unmapBlock(Block);
      return;
    }
    // The blocks beyond the newest mostReady() bytes hand their pages back.
    std::size_t ready = 0;
    for (auto it = kept.Blocks.rbegin(); it != kept.Blocks.rend(); ++it) {
      ready += it->Size;
      if (ready <= mostReady() || it->Released) continue;
      release(it->Block);
      it->Released = true;
    }
    return;
  }
  unmapBlock(Block);
}
