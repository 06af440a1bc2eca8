/*
 * Keeps the own sizes as a vector sorted by index and answers offset questions from a lazily built
 * table of running differences to the default size. Edits that alter those differences mark the
 * table stale through changed(), and deltaBefore rebuilds it at the next question.
 */
#include "platform/gui/axis_geometry.h"

#include <algorithm>

namespace {
auto byIndex = [](const std::pair<int, int>& entry, int index) { return entry.first < index; };
}

void TAxisSizes::SetCount(int Value) {
  count_ = std::max(0, Value);
  auto end = std::lower_bound(own_.begin(), own_.end(), count_, byIndex);
  if (end != own_.end()) {
    own_.erase(end, own_.end());
    changed();
  }
}

// The prefix table holds differences to the default, so a new default makes it stale.
void TAxisSizes::SetDefaultSize(int Value) {
  if (defaultSize_ == Value) return;
  defaultSize_ = Value;
  changed();
}

int TAxisSizes::OwnSize(int Index) const {
  auto it = std::lower_bound(own_.begin(), own_.end(), Index, byIndex);
  return it != own_.end() && it->first == Index ? it->second : -1;
}

void TAxisSizes::SetOwnSize(int Index, int Size) {
  if (Index < 0 || Index >= count_) return;
  auto it = std::lower_bound(own_.begin(), own_.end(), Index, byIndex);
  bool present = it != own_.end() && it->first == Index;
  if (Size < 0) {
    if (!present) return;
    own_.erase(it);
  } else if (present) {
    if (it->second == Size) return;
    it->second = Size;
  } else {
    // Inserting at the lower bound keeps own_ sorted, which the binary searches rely on.
    own_.insert(it, {Index, Size});
  }
  changed();
}

void TAxisSizes::ClearOwnSizes() {
  if (own_.empty()) return;
  own_.clear();
  changed();
}

int TAxisSizes::Size(int Index) const {
  if (own_.empty()) return defaultSize_;
  int own = OwnSize(Index);
  return own >= 0 ? own : defaultSize_;
}

long long TAxisSizes::deltaBefore(int Index) const {
  if (own_.empty()) return 0;
  if (!prefixValid_) {
    prefix_.assign(own_.size() + 1, 0);
    for (std::size_t k = 0; k < own_.size(); ++k) prefix_[k + 1] = prefix_[k] + own_[k].second - defaultSize_;
    prefixValid_ = true;
  }
  // With default 20 and own sizes 50 at 1 and 0 at 3, prefix_ is 0, 30, 10; Offset(3) is 60 + 30 =
  // 90.
  auto it = std::lower_bound(own_.begin(), own_.end(), Index, byIndex);
  return prefix_[std::size_t(it - own_.begin())];
}

int TAxisSizes::Offset(int Index) const {
  Index = std::clamp(Index, 0, count_);
  return int(static_cast<long long>(Index) * defaultSize_ + deltaBefore(Index));
}

int TAxisSizes::IndexAt(int Pos) const {
  if (Pos < 0) return 0;
  if (own_.empty() && defaultSize_ > 0) return std::min(count_, Pos / defaultSize_);
  // Offsets never fall with the index: the answer is the first cell whose end passes Pos.
  int lo = 0, hi = count_;
  // In that example with five cells, position 90 gives cell 4, as cell 3 has no width.
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (Offset(mid + 1) > Pos) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}
