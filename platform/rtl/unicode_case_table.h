// The simple case-mapping tables: runs of code points [first, last] taken every
// stride code points, each mapped to itself plus delta. Runs are sorted by first
// and do not overlap.
#pragma once

#include <cstddef>
#include <cstdint>

struct CaseRun {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t delta;
  std::uint32_t stride;
};

extern const CaseRun kLowerCaseRuns[];
extern const std::size_t kLowerCaseRunsCount;
extern const CaseRun kUpperCaseRuns[];
extern const std::size_t kUpperCaseRunsCount;
