// The sizes along one axis of a grid, column widths or row heights, for any
// number of cells: one default size plus the cells that have a size of their
// own. Offsets and the cell at a pixel are found by search over the own sizes,
// so nothing costs more with more cells, only with more own sizes.
#pragma once

#include <utility>
#include <vector>

class TAxisSizes {
 public:
  int Count() const { return count_; }
  // Own sizes beyond a smaller count are dropped.
  void SetCount(int Value);
  int DefaultSize() const { return defaultSize_; }
  void SetDefaultSize(int Value);

  // The cell's own size, or -1 when it takes the default.
  int OwnSize(int Index) const;
  // A negative size gives the cell back to the default.
  void SetOwnSize(int Index, int Size);
  void ClearOwnSizes();
  bool HasOwnSizes() const { return !own_.empty(); }
  // The cells with an own size, by index.
  const std::vector<std::pair<int, int>>& OwnSizes() const { return own_; }

  int Size(int Index) const;
  // The sum of the sizes of the cells before Index (0 <= Index <= Count).
  int Offset(int Index) const;
  int Total() const { return Offset(count_); }
  // The first cell that ends past Pos (its offset + size > Pos); Count when Pos
  // lies at or beyond the total, 0 for a negative Pos.
  int IndexAt(int Pos) const;

 private:
  // The sum of (own size - default) over the own sizes before Index.
  long long deltaBefore(int Index) const;
  void changed() { prefixValid_ = false; }
  int count_ = 0;
  int defaultSize_ = 0;
  std::vector<std::pair<int, int>> own_;   // (index, size), by index
  mutable std::vector<long long> prefix_;  // prefix_[k]: the deltas of own_[0 .. k-1]
  mutable bool prefixValid_ = false;
};
