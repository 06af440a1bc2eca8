// bench_lang: times each benchmark script in our interpreter (compiled and run
// the way LumoRun runs a program) and its twins in CPython and Lua 5.4, checks
// that all three print the same result, and prints the times and ratios.
// Scripts our interpreter cannot compile or run yet are named with the reason.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/script_cases/case_files.h"
#include "tools/script_cases/case_host.h"
#include "tools/script_cases/case_outcome.h"
#include "tools/script_cases/child_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr std::chrono::minutes kLimit{5};
const char* const kScripts[] = {"fib", "loop", "string", "sieve", "calls", "methods"};
const char* const kPython = "/usr/bin/python3";
const char* const kLua = "/usr/bin/lua5.4";

// One run: its time and what it printed, or why there is no time.
struct TTimed {
  std::optional<double> Seconds;
  std::string Result;
  std::string Problem;
};

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
  return text;
}

// The child times the compile and the run itself, so the fork is not counted,
// and sends the seconds ahead of the outcome.
TTimed timeOurs(const std::filesystem::path& Script) {
  std::optional<std::string> source = ReadCaseFile(Script);
  if (!source) return {std::nullopt, "", "missing " + Script.string()};
  TChildResult run = RunInChild(
      [&] {
        auto start = Clock::now();
        std::string outcome = EncodeOutcome(RunScriptCase(*source, slPascal));
        return std::to_string(Seconds(Clock::now() - start).count()) + "\n" + outcome;
      },
      kLimit);
  if (std::string end = DescribeChildEnd(run, kLimit); !end.empty()) return {std::nullopt, "", "the run " + end};
  std::size_t eol = run.Output.find('\n');
  TCaseOutcome outcome = DecodeOutcome(std::string_view(run.Output).substr(eol + 1));
  for (const std::string& line : outcome.Output) {
    if (line.starts_with("[Ошибка]")) return {std::nullopt, "", "does not compile yet: " + line};
    if (line.starts_with("Exception ")) return {std::nullopt, "", "fails: " + line};
  }
  return {std::stod(run.Output.substr(0, eol)), joinLines(outcome.Output), ""};
}

TTimed timeTwin(const char* Interpreter, const std::filesystem::path& Script) {
  if (!std::filesystem::exists(Interpreter)) return {std::nullopt, "", std::string(Interpreter) + " is not installed"};
  auto start = Clock::now();
  TChildResult run = RunProgram({Interpreter, Script.string()}, kLimit);
  double seconds = Seconds(Clock::now() - start).count();
  if (std::string end = DescribeChildEnd(run, kLimit); !end.empty())
    return {std::nullopt, "", Script.filename().string() + ": " + end};
  return {seconds, joinLines(SplitLines(run.Output)), ""};
}

std::string cell(const std::optional<double>& value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::optional<double> ratio(const TTimed& ours, const TTimed& theirs) {
  if (!ours.Seconds || !theirs.Seconds || *theirs.Seconds <= 0) return std::nullopt;
  return *ours.Seconds / *theirs.Seconds;
}

}  // namespace

int main() {
  const std::filesystem::path folder = BENCH_LANG_SCRIPTS;
  std::cout << "bench_lang (" << BENCH_LANG_BUILD << " build); times in seconds, ratio = ours / theirs\n";
  std::printf("%-8s %10s %10s %10s %12s %12s\n", "script", "ours", "python3", "lua5.4", "ours/python", "ours/lua");
  std::vector<std::string> notes;
  for (const char* name : kScripts) {
    TTimed ours = timeOurs(folder / (std::string(name) + ".pas"));
    TTimed python = timeTwin(kPython, folder / (std::string(name) + ".py"));
    TTimed lua = timeTwin(kLua, folder / (std::string(name) + ".lua"));
    std::printf("%-8s %10s %10s %10s %12s %12s\n", name, cell(ours.Seconds, "%.3f").c_str(),
                cell(python.Seconds, "%.3f").c_str(), cell(lua.Seconds, "%.3f").c_str(),
                cell(ratio(ours, python), "%.2f").c_str(), cell(ratio(ours, lua), "%.2f").c_str());
    for (const TTimed* run : {&ours, &python, &lua})
      if (!run->Problem.empty()) notes.push_back(std::string(name) + ": " + run->Problem);
    for (const TTimed* twin : {&python, &lua})
      if (ours.Seconds && twin->Seconds && twin->Result != ours.Result)
        notes.push_back(std::string(name) + ": we print '" + ours.Result + "', a twin prints '" + twin->Result + "'");
  }
  for (const std::string& note : notes) std::cout << note << "\n";
  return 0;
}
