/*
 * Maps each error code to its fixed message, which the matcher completes with a position or
 * PCRE2's own text where it has one.
 */
#include "platform/regex/regex_errors.h"

std::string RegexErrorText(int code) {
  switch (code) {
    case reNoError: return "No errors";
    case reUnmatchedOpenBracket:
    // Both bracket errors share a text, so only the code tells which side is unmatched.
    case reUnmatchedCloseBracket: return "TRegExpr compile: ParseReg: unmatched ()";
    case reNestedQuantifier: return "TRegExpr compile: nested *?+";
    case reInvalidRange: return "TRegExpr compile: invalid [] range";
    case reUnmatchedSquareBracket: return "TRegExpr compile: unmatched []";
    case reQuantifierFollowsNothing: return "TRegExpr compile: ?+*{ follows nothing";
    case reTrailingBackslash: return "TRegExpr compile: trailing \\";
    case reIncorrectBraces: return "TRegExpr compile: incorrect {} braces";
    case reBracesMinGreaterMax: return "TRegExpr compile: braces {} min param greater then max";
    case reUnrecognizedModifier: return "TRegExpr compile: unrecognized modifier";
    case reEmptyExpression: return "TRegExpr exec: empty expression";
    case reOffsetMustBePositive: return "TRegExpr exec: offset must be >0";
    case reExecNextWithoutExec: return "TRegExpr exec: ExecNext without Exec(Pos)";
    case reMatchLimit: return "TRegExpr exec: match limit exceeded";
    // Codes without their own text are told apart by range: 100 gives "TRegExpr compile: error",
    // 1000 gives "TRegExpr exec: error".
    default: return code < 1000 ? "TRegExpr compile: error" : "TRegExpr exec: error";
  }
}
