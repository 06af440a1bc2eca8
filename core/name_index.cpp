/*
 * Add chains each new position behind the last one of its hash through next_, and doubles the slot
 * table before it is over three quarters full, so a probe always meets a free slot.
 */
#include "core/name_index.h"

#include <bit>
#include <utility>

void TNameIndex::Add(std::uint32_t Hash, std::int32_t Position) {
  // Positions mostly come one after another, each one past the last.
  if (next_.size() == static_cast<std::size_t>(Position)) next_.push_back(-1);
  else if (next_.size() < static_cast<std::size_t>(Position)) next_.resize(static_cast<std::size_t>(Position) + 1, -1);
  // With 16 slots, 12 may be used: the next Add finds 13 * 4 > 48 and doubles them. An empty table
  // gets its first 16 here.
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  for (std::size_t at = home(Hash);; at = (at + 1) & (slots_.size() - 1)) {
    TChain& slot = slots_[at];
    if (slot.First < 0) {
      slot = {Hash, Position, Position};
      ++used_;
      return;
    }
    if (slot.Hash == Hash) {
      next_[static_cast<std::size_t>(slot.Last)] = Position;
      slot.Last = Position;
      return;
    }
  }
}

void TNameIndex::grow() {
  std::vector<TChain> old = std::exchange(slots_, std::vector<TChain>(slots_.empty() ? 16 : slots_.size() * 2));
  shift_ = 32 - static_cast<unsigned>(std::countr_zero(slots_.size()));
  for (const TChain& chain : old) {
    if (chain.First < 0) continue;
    std::size_t at = home(chain.Hash);
    while (slots_[at].First >= 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = chain;
  }
}

void TNameIndex::Clear() {
  slots_.clear();
  used_ = 0;
  shift_ = 32;
  next_.clear();
}
