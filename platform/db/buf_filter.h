// The filter text of the datasets that keep their rows: comparisons of fields
// with constants or other fields (=, <>, <, >, <=, >=, LIKE), joined by AND,
// OR and NOT, with parentheses. A constant compared with a field is read as a
// value of the field's type (a date, a number ...) once, when the filter is
// built, and a constant that is no such value is refused, named. Texts
// compare as texts: a text constant ending in "*" matches the start of the
// other side unless foNoPartialCompare is set; in LIKE "%" stands for any
// run of characters and "_" for one; foCaseInsensitive compares texts
// without regard to letter case. A text that is not such an expression, or
// names a field the dataset lacks, is refused when the filter is built.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/db/db_types.h"

class TDataSet;

class TBufFilter {
 public:
  TBufFilter(TDataSet* DataSet, const std::string& Text, TFilterOptions Options);
  // Whether the dataset's current record passes.
  bool Accepts() const { return test_(); }

 private:
  std::function<bool()> test_;
};

// Whether Value matches a LIKE Pattern: "%" stands for any run of characters,
// "_" for one character, anything else for itself.
bool LikeMatches(std::string_view Value, std::string_view Pattern);
