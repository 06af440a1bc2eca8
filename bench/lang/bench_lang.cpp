// bench_lang: runs each benchmark script as a whole process in our interpreter
// (compiled and run the way LumoRun runs a program) and its twins in CPython,
// Lua 5.4 and Gambas 3, checks that all print the same result, and prints the
// times and ratios: the whole process, and the compute alone (the run minus an
// empty program of the same runner). Each time is the best of several runs.
// The runs take turns: every round runs each runner's script and its empty
// program one after the other, so a machine that speeds up or slows down
// during the bench moves a script, its empty program and the other runners
// alike, instead of skewing the compute and the ratios.
//   bench_lang [--runs N]     the table
//   bench_lang --run FILE     runs one script of ours and prints what it printed
// A runner that is not installed is named and left out; a script of ours that
// does not compile or run is named with the reason.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/script_cases/case_files.h"
#include "tools/script_cases/case_host.h"
#include "tools/script_cases/case_outcome.h"
#include "tools/script_cases/child_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr std::chrono::minutes kLimit{5};
const char* const kScripts[] = {"fib", "loop", "string", "sieve", "calls", "methods", "props", "routines"};

struct TRunner {
  const char* Name;
  std::string Program;  // empty for ours: this program runs the script
  const char* Extension;
};

// One script's best run: its time and what it printed, or why there is none.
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

int runOne(const char* Script) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);              // scripts may build forms, never on a screen
  if (!std::freopen("/dev/null", "w", stderr)) return 2;  // the toolkit's start-up notes would cut into the table
  std::optional<std::string> source = ReadCaseFile(Script);
  if (!source) {
    std::cerr << "missing " << Script << "\n";
    return 2;
  }
  for (const std::string& line : RunScriptCase(*source, slPascal).Output) std::cout << line << "\n";
  return 0;
}

TTimed timeOnce(const TRunner& Runner, const std::filesystem::path& Script) {
  std::vector<std::string> argv;
  if (Runner.Program.empty()) argv = {std::filesystem::read_symlink("/proc/self/exe").string(), "--run"};
  else argv = {Runner.Program};
  argv.push_back(Script.string());
  auto start = Clock::now();
  TChildResult run = RunProgram(argv, kLimit);
  double seconds = Seconds(Clock::now() - start).count();
  if (std::string end = DescribeChildEnd(run, kLimit); !end.empty())
    return {std::nullopt, "", Script.filename().string() + ": " + end};
  std::vector<std::string> lines = SplitLines(run.Output);
  for (const std::string& line : lines) {
    if (line.starts_with("[Ошибка]")) return {std::nullopt, "", "does not compile yet: " + line};
    if (line.starts_with("Exception ")) return {std::nullopt, "", "fails: " + line};
  }
  return {seconds, joinLines(lines), ""};
}

// Keeps the better of best and run; a run that failed is kept as the reason.
void keepBest(TTimed& best, TTimed run) {
  if (!best.Problem.empty()) return;
  if (!run.Seconds || !best.Seconds || *run.Seconds < *best.Seconds) best = std::move(run);
}

std::string cell(const std::optional<double>& value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::optional<double> ratio(const std::optional<double>& ours, const std::optional<double>& theirs) {
  if (!ours || !theirs || *theirs <= 0) return std::nullopt;
  return *ours / *theirs;
}

std::optional<double> compute(const TTimed& run, const TTimed& empty) {
  if (!run.Seconds || !empty.Seconds) return std::nullopt;
  return std::max(*run.Seconds - *empty.Seconds, 1e-4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--run") == 0) return runOne(argv[2]);
  int runs = 5;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  const std::filesystem::path folder = BENCH_LANG_SCRIPTS;
  std::vector<TRunner> runners{{"ours", "", ".pas"}};
  std::vector<std::string> notes;
  for (TRunner peer : {TRunner{"python3", "/usr/bin/python3", ".py"}, TRunner{"lua5.4", "/usr/bin/lua5.4", ".lua"},
                       TRunner{"gambas3", "/usr/bin/gbs3", ".gbs"}}) {
    if (std::filesystem::exists(peer.Program)) runners.push_back(peer);
    else notes.push_back(std::string(peer.Name) + " is left out: " + peer.Program + " is not installed");
  }
  auto scriptOf = [&](const TRunner& r, const char* name) { return folder / (std::string(name) + r.Extension); };
  std::cout << "bench_lang (" << BENCH_LANG_BUILD << " build), best of " << runs
            << "; seconds; compute = run minus the empty program; ratio = ours / theirs\n";
  std::printf("%-9s %-8s", "script", "");
  for (const TRunner& r : runners) std::printf(" %9s", r.Name);
  for (std::size_t i = 1; i < runners.size(); ++i) std::printf(" %11s", (std::string("/") + runners[i].Name).c_str());
  std::printf("\n");
  auto printRow = [&](const char* name, const char* kind, const std::vector<std::optional<double>>& times) {
    std::printf("%-9s %-8s", name, kind);
    for (const auto& t : times) std::printf(" %9s", cell(t, "%.4f").c_str());
    for (std::size_t i = 1; i < times.size(); ++i)
      std::printf(" %11s", cell(ratio(times[0], times[i]), "%.2f").c_str());
    std::printf("\n");
  };
  // Each script's rounds; empty holds the empty programs' best of the same
  // rounds, and emptyOverall their best over the whole bench.
  const std::size_t count = runners.size();
  std::vector<TTimed> emptyOverall(count);
  for (const char* name : kScripts) {
    std::vector<TTimed> timed(count), empty(count);
    for (int round = 0; round < runs; ++round)
      for (std::size_t i = 0; i < count; ++i) {
        // A runner that failed once is not run again: it would only fail again,
        // perhaps at the time limit.
        if (timed[i].Problem.empty()) keepBest(timed[i], timeOnce(runners[i], scriptOf(runners[i], name)));
        if (empty[i].Problem.empty()) keepBest(empty[i], timeOnce(runners[i], scriptOf(runners[i], "empty")));
      }
    for (std::size_t i = 0; i < count; ++i) keepBest(emptyOverall[i], empty[i]);
    std::vector<std::optional<double>> whole, alone;
    for (std::size_t i = 0; i < runners.size(); ++i) {
      whole.push_back(timed[i].Seconds);
      alone.push_back(compute(timed[i], empty[i]));
      if (!timed[i].Problem.empty())
        notes.push_back(std::string(name) + " (" + runners[i].Name + "): " + timed[i].Problem);
      if (i > 0 && timed[0].Seconds && timed[i].Seconds && timed[i].Result != timed[0].Result)
        notes.push_back(std::string(name) + ": we print '" + timed[0].Result + "', " + runners[i].Name + " prints '" +
                        timed[i].Result + "'");
    }
    printRow(name, "process", whole);
    printRow("", "compute", alone);
  }
  std::vector<std::optional<double>> emptyTimes;
  for (const TTimed& e : emptyOverall) emptyTimes.push_back(e.Seconds);
  printRow("empty", "process", emptyTimes);
  for (const std::string& note : notes) std::cout << note << "\n";
  return 0;
}
