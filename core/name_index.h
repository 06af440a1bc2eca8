// An index from name hashes to positions in a list, so that tables of thousands
// of names (the global identifiers, the type table) are searched by hash instead
// of end to end. Positions of one hash come back in the order they were added.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class TNameIndex {
 public:
  void Add(std::uint32_t Hash, std::int32_t Position);
  void Clear();
  // Calls Visit(position) for each position of Hash in order until it answers true;
  // answers whether one did.
  template <class Visit>
  bool Find(std::uint32_t Hash, Visit visit) const {
    const auto it = chains_.find(Hash);
    if (it == chains_.end()) return false;
    for (std::int32_t p = it->second.first; p >= 0; p = next_[static_cast<std::size_t>(p)])
      if (visit(p)) return true;
    return false;
  }

 private:
  std::unordered_map<std::uint32_t, std::pair<std::int32_t, std::int32_t>> chains_;  // first, last
  std::vector<std::int32_t> next_;  // by position: the next position of the same hash, or -1
};
