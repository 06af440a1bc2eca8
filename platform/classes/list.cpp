/*
 * A vector of untyped pointers behind index-based methods. Indexes pass through checkIndex before
 * items_ is touched, so a bad one raises EListError and leaves the list as it was.
 */
#include "platform/classes/list.h"

#include <algorithm>
#include <string>

#include "platform/classes/publish.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TList, TObject, [] { return static_cast<TObject*>(new TList); })

// Registered by name for scripts and streaming; no published properties.
VELKO_PUBLISH(TList) {}

void TList::checkIndex(int index, int limit) const {
  if (index < 0 || index >= limit) throw EListError("List index (" + std::to_string(index) + ") out of bounds");
}

int TList::Add(void* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, void* item) {
  // The limit is Count() + 1 because index == Count() is valid here and appends: with 3 items, 0
  // to 3 are accepted.
  checkIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
  checkIndex(index, Count());
  items_.erase(items_.begin() + index);
}

int TList::Remove(void* item) {
  int i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

int TList::IndexOf(void* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

void TList::Exchange(int index1, int index2) {
  checkIndex(index1, Count());
  checkIndex(index2, Count());
  std::swap(items_[index1], items_[index2]);
}

void TList::Move(int curIndex, int newIndex) {
  // Equal positions return before the range checks, so this call raises nothing even when the
  // index is outside the list.
  if (curIndex == newIndex) return;
  checkIndex(curIndex, Count());
  checkIndex(newIndex, Count());
  void* item = items_[curIndex];
  items_.erase(items_.begin() + curIndex);
  // newIndex counts in the finished list: moving 0 to 2 in A B C leaves B C, then gives B C A.
  items_.insert(items_.begin() + newIndex, item);
}

void* TList::Get(int index) const {
  checkIndex(index, Count());
  return items_[index];
}

void TList::Put(int index, void* item) {
  checkIndex(index, Count());
  items_[index] = item;
}
