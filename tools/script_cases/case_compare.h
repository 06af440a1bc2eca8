// Comparing what a case produced with what it should produce.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The first line where the two differ, described for the reader
// ("line 3: expected 'x', got 'y'"), or nothing when they are equal.
std::optional<std::string> FirstDifference(const std::vector<std::string>& Expected,
                                           const std::vector<std::string>& Actual);
