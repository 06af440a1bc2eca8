/*
 * Entries are lower-cased on arrival, so removal compares whole texts, and the check made before
 * each traced instruction needs only a line number and an already lowered unit name.
 */
#include "runhost/debug_breakpoints.h"

#include <algorithm>

#include "platform/rtl/int_text.h"
#include "platform/rtl/utf8.h"

void TDebugBreakpoints::Add(std::string_view Entry) {
  std::string text = UTF8LowerCase(Entry);
  const std::size_t equals = text.find('=');
  std::int32_t line = 0;
  if (equals == std::string::npos || !TryStrToInt(std::string_view(text).substr(equals + 1), line)) return;
  std::string unit = text.substr(0, equals);
  entries_.push_back({std::move(text), std::move(unit), line});
}

void TDebugBreakpoints::Remove(std::string_view Entry) {
  const std::string text = UTF8LowerCase(Entry);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Text == text; });
  if (it != entries_.end()) entries_.erase(it);
}

bool TDebugBreakpoints::Hits(const std::string& UnitName, std::int32_t Line) {
  if (entries_.empty()) return false;
  if (UnitName != lastUnit_) {
    lastUnit_ = UnitName;
    lastUnitLower_ = UTF8LowerCase(UnitName);
  }
  // The line is compared first, which spares most string comparisons.
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const TEntry& e) { return e.Line == Line && e.Unit == lastUnitLower_; });
}
