// The breakpoints the development environment has set in a debugged program:
// entries "unit=line" as the environment sends them, the line counting from 0
// and the unit name compared without regard to case. The same entry may be
// set twice; removing takes away one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDebugBreakpoints {
 public:
  // Entry "unit=line"; a text without "=" or whose line is not a number is
  // ignored, so a garbled message can never stop the program with an error.
  void Add(std::string_view Entry);
  // Removes the first equal entry, if any.
  void Remove(std::string_view Entry);
  bool Empty() const { return entries_.empty(); }
  // Whether a breakpoint is set at the zero-based Line of UnitName.
  bool Hits(const std::string& UnitName, std::int32_t Line);

 private:
  struct TEntry {
    std::string Text;  // in lower case
    std::string Unit;
    std::int32_t Line;
  };
  std::vector<TEntry> entries_;
  // Instructions of one unit run in long stretches: its lower-case name is
  // kept for the next one.
  std::string lastUnit_, lastUnitLower_;
};
