// The filter text of the buffered dataset: comparisons of fields with
// constants or other fields (=, <>, <, >, <=, >=), joined by AND, OR and NOT,
// with parentheses. A text constant ending in "*" matches the start of the
// field's text unless foNoPartialCompare is set; foCaseInsensitive compares
// texts without regard to letter case. A text that is not such an expression,
// or names a field the dataset lacks, is refused when the filter is built.
#pragma once

#include <functional>
#include <string>

#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

class TDataSet;

class TBufFilter {
 public:
  TBufFilter(TDataSet* DataSet, const std::string& Text, TFilterOptions Options);
  // Whether the dataset's current record passes.
  bool Accepts() const { return test_().toBool(); }

 private:
  std::function<Variant()> test_;
};
