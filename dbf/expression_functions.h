// The operators and functions of the table engine's expressions, registered
// once in seven word lists: the general list (brackets, comma, arithmetic,
// numeric comparisons, NOT, AND, OR and the functions) and six lists of string
// comparisons a parser picks from by case sensitivity and partial matching.
#pragma once

#include <vector>

#include "dbf/expression_words.h"

struct TExprWordLists {
  TExprWordLists();
  TExprWordLists(const TExprWordLists&) = delete;
  TExprWordLists& operator=(const TExprWordLists&) = delete;

  // String words whose result depends on the text rather than its bytes: a key
  // expression using one reads string fields as text.
  bool DependsOnText(const TExprWord* Word) const;

  TExpressList General;
  TExpressList CaseInsensitiveComparisons;
  TExpressList CaseInsensitiveEquality;
  TExpressList CaseInsensitivePartialEquality;
  TExpressList CaseSensitiveComparisons;
  TExpressList CaseSensitiveEquality;
  TExpressList CaseSensitivePartialEquality;

 private:
  std::vector<const TExprWord*> textWords_;
};

// The lists, filled on first use and kept to the end of the process.
const TExprWordLists& ExprWordLists();
