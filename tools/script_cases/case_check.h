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

// The ways the executor runs a case in: with its quick ways, as programs run
// (Quick); with the general way alone (General); or both, each checked and
// the two compared with each other (Both), so a quick way that gives other
// output than the general way fails the case even where the expected files
// took that output for right. A case that fails the general way runs with the
// quick ways too, and the failure says whether the two differ.
enum class TExecutorWays { Quick, General, Both };

TCaseVerdict CheckScriptCase(const TScriptCase& Case, std::chrono::milliseconds Limit,
                             TExecutorWays Ways = TExecutorWays::Quick);
