// script_cases [--general | --both-ways] PATH...: runs every script case in
// the folders (or the case files) named and tells which fail and where; exits
// non-zero when one fails. --general runs them with the executor's general way
// alone (a case that fails so runs with its quick ways too, to tell whether
// they differ); --both-ways runs each both ways, and a case whose output
// differs between the two fails.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/script_cases/case_check.h"
#include "tools/script_cases/case_files.h"
#include "tools/script_cases/case_host.h"

namespace {

// Generous for the sanitizer build; a case only needs it when it hangs.
constexpr std::chrono::seconds kCaseLimit{30};

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  TExecutorWays ways = TExecutorWays::Quick;
  if (argc > 1 && std::string_view(argv[1]) == "--general") ways = TExecutorWays::General;
  if (argc > 1 && std::string_view(argv[1]) == "--both-ways") ways = TExecutorWays::Both;
  if (ways != TExecutorWays::Quick) ++first;
  if (argc <= first) {
    std::cerr << "usage: script_cases [--general | --both-ways] FOLDER_OR_CASE...\n";
    return 2;
  }
  // Scripts that show forms run without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int passed = 0;
  int failed = 0;
  int skipped = 0;
  try {
    std::vector<TScriptCase> cases;
    for (int i = first; i < argc; ++i)
      for (TScriptCase& c : FindScriptCases(argv[i])) cases.push_back(std::move(c));
    for (const TScriptCase& c : cases) {
      TCaseVerdict verdict = CheckScriptCase(c, kCaseLimit, ways);
      if (!verdict.Skipped.empty()) {
        ++skipped;
        std::cout << "SKIP " << c.Source.string() << ": " << verdict.Skipped << "\n";
        continue;
      }
      if (verdict.Passed) {
        ++passed;
        continue;
      }
      ++failed;
      std::cout << "FAIL " << c.Source.string() << "\n";
      for (const std::string& problem : verdict.Problems) std::cout << "  " << problem << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "script_cases: " << e.what() << "\n";
    return 2;
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  // Only skipped cases: CTest shows the run as skipped (SKIP_RETURN_CODE).
  if (skipped > 0 && passed == 0 && failed == 0) return 77;
  return failed == 0 ? 0 : 1;
}
