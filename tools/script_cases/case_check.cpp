#include "tools/script_cases/case_check.h"

#include "tools/script_cases/case_compare.h"
#include "tools/script_cases/case_host.h"
#include "tools/script_cases/case_outcome.h"
#include "tools/script_cases/child_run.h"

namespace {

void compareWith(const std::filesystem::path& Expected, const std::vector<std::string>& Actual,
                 std::vector<std::string>& Problems) {
  std::optional<std::string> text = ReadCaseFile(Expected);
  if (!text) {
    // What the case produced, so the author can check it and keep it.
    Problems.push_back(Expected.filename().string() + " is missing; the case gave:");
    for (const std::string& line : Actual) Problems.push_back("  " + line);
    return;
  }
  if (auto difference = FirstDifference(SplitLines(*text), Actual))
    Problems.push_back(Expected.filename().string() + " " + *difference);
}

}  // namespace

TCaseVerdict CheckScriptCase(const TScriptCase& Case, std::chrono::milliseconds Limit) {
  TCaseVerdict verdict;
  std::optional<std::string> source = ReadCaseFile(Case.Source);
  if (!source) {
    verdict.Problems.push_back(Case.Source.string() + " is missing");
    return verdict;
  }
  TChildResult run = RunInChild([&] { return EncodeOutcome(RunScriptCase(*source, Case.Dialect)); }, Limit);
  if (std::string end = DescribeChildEnd(run, Limit); !end.empty()) verdict.Problems.push_back("the run " + end);
  TCaseOutcome outcome = DecodeOutcome(run.Output);
  std::filesystem::path stem = Case.Source;
  compareWith(stem.replace_extension(".out"), outcome.Output, verdict.Problems);
  if (std::filesystem::exists(stem.replace_extension(".msg"))) compareWith(stem, outcome.Messages, verdict.Problems);
  verdict.Passed = verdict.Problems.empty();
  return verdict;
}
