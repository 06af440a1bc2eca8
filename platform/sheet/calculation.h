// The results of a workbook's formulas. Each formula cell is calculated once
// until a value of the workbook changes: before a formula is calculated, the
// formula cells it references are, in an order found with a stack of our own,
// so a chain of references of any length never nests calls. A cell met again
// while it waits for its references is part of a circle and gives #REF!.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/sheet/workbook.h"

class TsCalculation {
 public:
  // Every value the workbook holds may have changed: results are calculated anew.
  void ValuesChanged() { ++version_; }
  // The result of ACell's formula; ACell belongs to ASheet.
  TsValue Value(const TsWorksheet& ASheet, const TsCell& ACell);

 private:
  struct TResult {
    bool Done = false;  // false while the cell waits for the cells it references
    TsValue Value;
  };
  std::uint64_t version_ = 1, resultsVersion_ = 0;
  std::unordered_map<const TsCell*, TResult> results_;
  // Value calls under way: only a reference the order missed nests one.
  int active_ = 0;
};
