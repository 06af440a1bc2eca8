// Compiles generated programs with many declarations (routines, each called
// once from the main program; global variables, each assigned once) at doubling
// sizes, and prints the seconds each compile and the freeing of what it built
// take with their growth per doubling: about 2 is linear, 4 quadratic. The goal
// is a compile under 2 s for 100,000 declarations of either kind.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/compiler.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kSizes[] = {25000, 50000, 100000, 200000};
constexpr int kGoalSize = 100000;
constexpr double kGoalSeconds = 2.0;

std::string manyRoutines(int count) {
  std::string s = "program Routines;\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    s += "procedure P" + n + "(A: Integer);\nvar L: Integer;\nbegin\n  L := A + " + n + ";\nend;\n";
  }
  s += "begin\n";
  for (int i = 0; i < count; ++i) s += "  P" + std::to_string(i) + "(1);\n";
  return s + "end.\n";
}

std::string manyGlobals(int count) {
  std::string s = "program Globals;\nvar\n";
  for (int i = 0; i < count; ++i) s += "  G" + std::to_string(i) + ": Integer;\n";
  s += "begin\n";
  for (int i = 0; i < count; ++i) s += "  G" + std::to_string(i) + " := 1;\n";
  return s + "end.\n";
}

struct TTimes {
  double Compile = 0;
  double Free = 0;
};

// The best of a few runs, so a busy moment of the machine does not count.
TTimes timeCompile(const std::string& text) {
  TTimes best{1e9, 1e9};
  for (int run = 0; run < 3; ++run) {
    auto compiler = std::make_unique<TVpCompiler>(nullptr);
    compiler->OnGetUnitSource = [&](const std::string&) { return text; };
    auto start = Clock::now();
    if (!compiler->Compile()) {
      std::fprintf(stderr, "the generated program does not compile\n");
      std::exit(1);
    }
    auto compiled = Clock::now();
    compiler.reset();
    best.Compile = std::min(best.Compile, Seconds(compiled - start).count());
    best.Free = std::min(best.Free, Seconds(Clock::now() - compiled).count());
  }
  return best;
}

bool report(const char* kind, std::string (*generate)(int)) {
  bool met = true;
  TTimes previous;
  for (int size : kSizes) {
    const TTimes t = timeCompile(generate(size));
    std::printf("%-9s %7d  compile %7.3f s", kind, size, t.Compile);
    if (previous.Compile > 0) std::printf(" (x%.1f)", t.Compile / previous.Compile);
    std::printf("  free %7.3f s", t.Free);
    if (previous.Free > 0) std::printf(" (x%.1f)", t.Free / previous.Free);
    std::printf("\n");
    if (size == kGoalSize && t.Compile >= kGoalSeconds) met = false;
    previous = t;
  }
  return met;
}

}  // namespace

int main() {
  const bool routines = report("routines", manyRoutines);
  const bool globals = report("globals", manyGlobals);
  std::printf("goal (%d declarations compile in under %.0f s): %s\n", kGoalSize, kGoalSeconds,
              routines && globals ? "met" : "missed");
  return routines && globals ? 0 : 1;
}
