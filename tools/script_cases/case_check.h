// One script case checked end to end: run in a child process with a time
// limit, its outcome compared with the expected files.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tools/script_cases/case_files.h"

struct TCaseVerdict {
  bool Passed = false;
  // Why the case did not run: a peer it needs is not there (empty when it ran).
  std::string Skipped;
  // For a failure: how the run ended when it did not end cleanly, and the
  // first difference of each expected file that differs.
  std::vector<std::string> Problems;
};

TCaseVerdict CheckScriptCase(const TScriptCase& Case, std::chrono::milliseconds Limit);
