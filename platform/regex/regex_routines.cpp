/*
 * Runs one-off matches, splits and replacements, each on a TRegExpr that lives just for the call,
 * and separately lists the capturing groups of an expression. The listing never compiles the
 * expression: it walks the bytes once, notes where each capturing parenthesis opens and closes,
 * and then turns the notes into list entries.
 */
#include "platform/regex/regex_routines.h"

#include <cstdint>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/regex/reg_expr.h"

bool ExecRegExpr(const std::string& ARegExpr, const std::string& AInputStr) {
  TRegExpr r(ARegExpr);
  return r.Exec(AInputStr);
}

void SplitRegExpr(const std::string& ARegExpr, const std::string& AInputStr, TStrings* APieces) {
  APieces->Clear();
  TRegExpr r(ARegExpr);
  r.Split(AInputStr, APieces);
}

std::string ReplaceRegExpr(const std::string& ARegExpr, const std::string& AInputStr, const std::string& AReplaceStr,
                           bool AUseSubstitution) {
  TRegExpr r(ARegExpr);
  return r.Replace(AInputStr, AReplaceStr, AUseSubstitution);
}

long RegExprSubExpressions(const std::string& ARegExpr, TStrings* ASubExprs, bool AExtendedSyntax) {
  struct Group {
    std::size_t open;
    std::size_t close;
  };
  ASubExprs->Clear();
  std::vector<Group> groups;
  std::vector<std::size_t> openCapturing;  // SIZE_MAX marks a group that captures nothing
  long result = 0;
  const std::string& s = ARegExpr;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\') {
      // Skips the escaped byte, so "\(" and "\)" do not count as group brackets.
      ++i;
    } else if (c == '[') {
      // A "]" right after the "[" belongs to the set: "[]a]" ends at its second "]".
      for (++i; i < s.size() && (s[i] != ']' || s[i - 1] == '['); ++i)
        if (s[i] == '\\') ++i;
    } else if (AExtendedSyntax && c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '(') {
      bool capturing = i + 1 >= s.size() || s[i + 1] != '?';
      if (capturing) groups.push_back({i, std::string::npos});
      openCapturing.push_back(capturing ? groups.size() - 1 : SIZE_MAX);
    } else if (c == ')') {
      if (openCapturing.empty()) {
        if (!result) result = long(i) + 1;
        continue;
      }
      if (openCapturing.back() != SIZE_MAX) groups[openCapturing.back()].close = i;
      openCapturing.pop_back();
    }
  }
  // A stray ")" found earlier keeps its position as the result; -1 is given when there was none.
  if (!result && !openCapturing.empty()) result = -1;
  auto add = [&](const std::string& text, std::size_t position, std::size_t length) {
    // For "a(bc)d" the group gets position 2 and length 4, packed as 2 + 4 * 65536 = 262146.
    ASubExprs->AddObject(text, reinterpret_cast<TObject*>(std::uintptr_t(position | (length << 16))));
  };
  bool wholeIsGroup = !groups.empty() && groups[0].open == 0 && groups[0].close == s.size() - 1;
  if (!wholeIsGroup) add(s, 1, s.size());
  for (const Group& g : groups) {
    // A group that never closed has no end to cut at and gets no entry.
    if (g.close == std::string::npos) continue;
    add(s.substr(g.open + 1, g.close - g.open - 1), g.open + 1, g.close - g.open + 1);
  }
  return result;
}
