// Builds the code map of a generated 20,000-line unit (a class with many fields
// and methods, each method implemented) and compiles the same unit with the
// language core, in one run, and prints both times and their ratio. Every code
// tool request builds a fresh map, so a map must cost less than a compile: the
// goal is a ratio below 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/compiler.h"
#include "core/compiler_messages.h"
#include "studio/editor/code_map.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kGoalLines = 20000;

// Each method costs two declaration lines and eight implementation lines.
std::string bigUnit(int& lines) {
  const int methods = kGoalLines / 10;
  std::string decl, impl;
  for (int i = 0; i < methods; ++i) {
    const std::string n = std::to_string(i);
    decl += "    F" + n + ": Integer;\n    procedure M" + n + "(A, B: Integer; var C: Integer);\n";
    impl += "procedure TWork.M" + n + "(A, B: Integer; var C: Integer);\nvar\n  L: Integer;\nbegin\n  L := A + B * " +
            n + ";\n  if L > 0 then C := L else C := -L;\n  F" + n + " := C;\nend;\n\n";
  }
  const std::string text = "unit Big;\n\ninterface\n\ntype\n  TWork = class\n  public\n" + decl +
                           "  end;\n\nvar\n  Work: TWork;\n\nimplementation\n\n" + impl + "end.\n";
  lines = int(std::count(text.begin(), text.end(), '\n'));
  return text;
}

// The best of a few runs, so a busy moment of the machine does not count.
template <typename Run>
double best(Run run) {
  double fastest = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    run();
    fastest = std::min(fastest, Seconds(Clock::now() - start).count());
  }
  return fastest;
}

}  // namespace

int main() {
  int lines = 0;
  const std::string unit = bigUnit(lines);
  const std::string program = "program Main;\nuses Big;\nbegin\nend.\n";

  std::size_t methodsFound = 0;
  const double mapSeconds = best([&] {
    auto map = BuildCodeMap(unit, "PASCAL");
    const TZoObjectClass* cls = map->Root()->FindClass("TWork");
    methodsFound = cls ? cls->Methods.size() : 0;
  });

  bool compiled = true;
  std::string firstError;
  const double compileSeconds = best([&] {
    auto compiler = std::make_unique<TVpCompiler>(nullptr);
    compiler->OnGetUnitSource = [&](const std::string& name) { return name == "Big" ? unit : program; };
    compiler->OnError = [&](TVpCompilerMessage* message) {
      if (firstError.empty()) firstError = message->GetText();
    };
    compiled = compiler->Compile() && compiled;
  });
  if (!compiled) {
    std::fprintf(stderr, "the generated unit does not compile: %s\n", firstError.c_str());
    return 1;
  }
  if (methodsFound != std::size_t(kGoalLines / 10)) {
    std::fprintf(stderr, "the code map found %zu methods\n", methodsFound);
    return 1;
  }
  const double ratio = mapSeconds / compileSeconds;
  std::printf("unit of %d lines: code map %.4f s, compile %.4f s, ratio %.2f\n", lines, mapSeconds, compileSeconds,
              ratio);
  std::printf("goal (code map faster than the compile, ratio below 1): %s\n", ratio < 1 ? "met" : "missed");
  return ratio < 1 ? 0 : 1;
}
