#include "tools/script_cases/case_check.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/specialisations.h"
#include "platform/rtl/object_pool.h"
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

// A case that talks to a test peer names it in NAME.peer as "VARIABLE Peer
// name" lines; while a variable is not set (scripts/test-servers did not start
// that peer) the case is skipped, naming the peer.
std::string missingPeer(std::filesystem::path Stem) {
  std::optional<std::string> text = ReadCaseFile(Stem.replace_extension(".peer"));
  if (!text) return {};
  for (const std::string& line : SplitLines(*text)) {
    const auto space = line.find(' ');
    const std::string variable = line.substr(0, space);
    if (variable.empty() || std::getenv(variable.c_str())) continue;
    return "needs " + (space == std::string::npos ? variable : line.substr(space + 1)) + " (" + variable +
           " is not set; scripts/test-servers starts it)";
  }
  return {};
}

// Runs the case once in a child and checks it against the expected files;
// its problems go to Problems, each after Label. Quick, when given, turns the
// executor's quick ways on or off in the child; else the child runs them as
// this process does (VELKO_GENERAL_EXECUTOR).
TCaseOutcome runCase(const TScriptCase& Case, const std::string& Source, std::chrono::milliseconds Limit,
                     std::optional<bool> Quick, const std::string& Label, std::vector<std::string>& Problems) {
  // The lines go to the runner as they are printed, so a case that hangs or
  // crashes shows how far it got.
  TChildResult run = RunInChild(
      [&] {
        if (Quick) SetSpecialisationsOn(*Quick);
        auto send = [](const std::string& Text) { SendToParent(EncodeOutputText(Text)); };
        const TCaseOutcome outcome = RunScriptCase(Source, Case.Dialect, send, Case.Source.parent_path() / "units");
        // The object pool a case made and freed objects in (the compiled
        // program's nodes among them) must still be sound once it ends: a
        // broken rule shows among its output.
        for (const std::string& problem : LiveObjects::CheckPool()) send("Pool: " + problem + "\n");
        return EncodeMessages(outcome.Messages);
      },
      Limit);
  TCaseOutcome outcome = DecodeOutcome(run.Output);
  std::vector<std::string> problems;
  if (run.End != TChildResult::ceExited) {
    problems.push_back("the case printed:");
    for (const std::string& line : outcome.Output) problems.push_back("  " + line);
  }
  if (std::string end = DescribeChildEnd(run, Limit); !end.empty()) problems.push_back("the run " + end);
  std::filesystem::path stem = Case.Source;
  compareWith(stem.replace_extension(".out"), outcome.Output, problems);
  if (std::filesystem::exists(stem.replace_extension(".msg"))) compareWith(stem, outcome.Messages, problems);
  for (std::string& problem : problems) Problems.push_back(Label + std::move(problem));
  return outcome;
}

}  // namespace

TCaseVerdict CheckScriptCase(const TScriptCase& Case, std::chrono::milliseconds Limit, TExecutorWays Ways) {
  TCaseVerdict verdict;
  std::optional<std::string> source = ReadCaseFile(Case.Source);
  if (!source) {
    verdict.Problems.push_back(Case.Source.string() + " is missing");
    return verdict;
  }
  verdict.Skipped = missingPeer(Case.Source);
  if (!verdict.Skipped.empty()) return verdict;
  // Each case runs in a child of this process, which imports the host's world
  // once for them all.
  PrepareCaseHost(Case.Dialect);
  const bool both = Ways == TExecutorWays::Both;
  std::optional<TCaseOutcome> quick;
  if (Ways != TExecutorWays::General)
    quick = runCase(Case, *source, Limit, both ? std::optional(true) : std::nullopt, "", verdict.Problems);
  if (Ways != TExecutorWays::Quick) {
    const TCaseOutcome general =
        runCase(Case, *source, Limit, false, both ? "the general way: " : "", verdict.Problems);
    // A case the general way fails runs with the quick ways as well, so the
    // failure tells whether they differ from it.
    if (!quick && !verdict.Problems.empty()) {
      std::vector<std::string> problems;
      quick = runCase(Case, *source, Limit, true, "", problems);
    }
    if (quick) {
      const std::string label = "the quick ways differ from the general way: ";
      if (auto difference = FirstDifference(general.Output, quick->Output))
        verdict.Problems.push_back(label + "output " + *difference);
      if (auto difference = FirstDifference(general.Messages, quick->Messages))
        verdict.Problems.push_back(label + "messages " + *difference);
    }
  }
  verdict.Passed = verdict.Problems.empty();
  return verdict;
}
