// Memory for the rows a dataset loads at once. A large load takes blocks of
// megabytes; given straight back to the system when the dataset closes, the
// next load would have every page of them mapped and zeroed anew, which costs
// more than reading the rows. Blocks given back here are kept (a bounded
// amount, for any thread) and handed to the next load that fits in them.
#pragma once

#include <cstddef>
#include <memory>

struct TRowMemoryRelease {
  std::size_t Size = 0;
  void operator()(void* Block) const;
};
// A block of at least Size bytes, uninitialised.
using TRowMemory = std::unique_ptr<void, TRowMemoryRelease>;
TRowMemory TakeRowMemory(std::size_t Size);
