/*
 * Finds the first line where two lists of lines part and words it for the reader.
 */
#include "tools/script_cases/case_compare.h"

#include <algorithm>

namespace {

std::string quoted(const std::string& line) { return "'" + line + "'"; }

}  // namespace

std::optional<std::string> FirstDifference(const std::vector<std::string>& Expected,
                                           const std::vector<std::string>& Actual) {
  // Stops at the end of the shorter list, so either iterator may be at its end and must be tested
  // before it is dereferenced.
  auto [e, a] = std::mismatch(Expected.begin(), Expected.end(), Actual.begin(), Actual.end());
  if (e == Expected.end() && a == Actual.end()) return std::nullopt;
  std::string where = "line " + std::to_string(e - Expected.begin() + 1) + ": ";
  if (e == Expected.end()) return where + "expected the end, got " + quoted(*a);
  if (a == Actual.end()) return where + "expected " + quoted(*e) + ", got the end";
  return where + "expected " + quoted(*e) + ", got " + quoted(*a);
}
