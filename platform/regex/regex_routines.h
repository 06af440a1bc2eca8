// The matcher's global routines: one-off matching, splitting and replacing
// with a temporary TRegExpr, and the list of an expression's groups.
#pragma once

#include <string>

class TStrings;

bool ExecRegExpr(const std::string& ARegExpr, const std::string& AInputStr);
// Clears APieces, then splits as TRegExpr.Split does.
void SplitRegExpr(const std::string& ARegExpr, const std::string& AInputStr, TStrings* APieces);
std::string ReplaceRegExpr(const std::string& ARegExpr, const std::string& AInputStr, const std::string& AReplaceStr,
                           bool AUseSubstitution = false);
// Fills ASubExprs (cleared first) with the texts of the capturing groups in the
// order they open, each with its object set to position + (length << 16) of
// the group with its parentheses; the whole expression comes first unless one
// group already spans it. Returns 0, -1 when a "(" is not closed, or the
// position of a ")" that closes nothing. AExtendedSyntax skips blanks and
// "#" comments as modifier x does.
long RegExprSubExpressions(const std::string& ARegExpr, TStrings* ASubExprs, bool AExtendedSyntax = false);
