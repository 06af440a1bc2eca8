#include "core/name_index.h"

void TNameIndex::Add(std::uint32_t Hash, std::int32_t Position) {
  if (next_.size() <= static_cast<std::size_t>(Position)) next_.resize(static_cast<std::size_t>(Position) + 1, -1);
  auto [it, fresh] = chains_.try_emplace(Hash, Position, Position);
  if (!fresh) {
    next_[static_cast<std::size_t>(it->second.second)] = Position;
    it->second.second = Position;
  }
}

void TNameIndex::Clear() {
  chains_.clear();
  next_.clear();
}
