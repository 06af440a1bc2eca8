// An index from name hashes to positions in a list, so that tables of thousands
// of names (the global identifiers, the type table) are searched by hash instead
// of end to end. Positions of one hash come back in the order they were added.
#pragma once

#include <cstdint>
#include <vector>

class TNameIndex {
 public:
  void Add(std::uint32_t Hash, std::int32_t Position);
  void Clear();
  // Calls Visit(position) for each position of Hash in order until it answers true;
  // answers whether one did.
  template <class Visit>
  bool Find(std::uint32_t Hash, Visit visit) const {
    const TChain* chain = find(Hash);
    if (!chain) return false;
    for (std::int32_t p = chain->First; p >= 0; p = next_[static_cast<std::size_t>(p)])
      if (visit(p)) return true;
    return false;
  }

 private:
  // One hash's positions: the first and the last added. An unused slot has
  // First < 0. The slots are one open-addressed table: a compile fills
  // thousands of them, and one block of slots costs far less memory than a
  // node each.
  struct TChain {
    std::uint32_t Hash = 0;
    std::int32_t First = -1;
    std::int32_t Last = -1;
  };
  // Where a hash's slot starts being looked for: the top bits of the hash times
  // an odd constant near 2^32 / golden ratio. The name hash shifts each letter
  // four bits, so names that differ only in digits (P1 … P99999) use ten of the
  // sixteen values of each low nibble; taking low bits as they are piles them
  // into long runs of the open table, the multiplication spreads them evenly.
  std::size_t home(std::uint32_t Hash) const {
    return static_cast<std::size_t>((Hash * 0x9E3779B1u) >> shift_) & (slots_.size() - 1);
  }
  const TChain* find(std::uint32_t Hash) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = home(Hash);; at = (at + 1) & (slots_.size() - 1)) {
      const TChain& slot = slots_[at];
      if (slot.First < 0) return nullptr;
      if (slot.Hash == Hash) return &slot;
    }
  }
  void grow();

  std::vector<TChain> slots_;  // a power of two of them, at most three quarters used
  std::size_t used_ = 0;
  unsigned shift_ = 32;             // 32 less the number of bits of a slot number
  std::vector<std::int32_t> next_;  // by position: the next position of the same hash, or -1
};
