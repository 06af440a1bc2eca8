/*
 * Sizes are compared first, so one counter can index both views; folding adds 32 to A..Z, whatever
 * the locale.
 */
#include "platform/classes/name_compare.h"

namespace {
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
}  // namespace

bool SameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}
