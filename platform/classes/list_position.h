// Position of an entry in an ordered list of objects (components in their
// owner, items in their collection), and moving it to another position.
#pragma once

#include <algorithm>
#include <vector>

// The index of item, -1 when absent.
template <class T>
int PositionOf(const std::vector<T*>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : int(it - list.begin());
}

// Moves the entry at from to position to, clamped into the list.
template <class T>
void MoveEntry(std::vector<T*>& list, int from, int to) {
  T* item = list[from];
  to = std::clamp(to, 0, int(list.size()) - 1);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, item);
}
