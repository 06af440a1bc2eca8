// The error codes and texts of the matcher: LastError answers the codes, and
// ERegExpr carries the code with its text.
#pragma once

#include <string>

enum RegexErrorCode {
  reNoError = 0,
  reCompileOther = 100,
  reUnmatchedOpenBracket = 103,
  reUnmatchedCloseBracket = 104,
  reNestedQuantifier = 107,
  reInvalidRange = 109,
  reUnmatchedSquareBracket = 113,
  reQuantifierFollowsNothing = 115,
  reTrailingBackslash = 116,
  reIncorrectBraces = 121,
  reBracesMinGreaterMax = 124,
  reUnrecognizedModifier = 127,
  reExecOther = 1000,
  reEmptyExpression = 1003,
  reOffsetMustBePositive = 1006,
  reExecNextWithoutExec = 1007,
  reMatchLimit = 1010,
};

// "TRegExpr compile: ..." for codes below 1000, "TRegExpr exec: ..." from 1000.
std::string RegexErrorText(int code);
