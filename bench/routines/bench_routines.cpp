// bench_routines: runs a script loop of 10^6 IntToStr calls and the same loop
// without the call, and prints both times and the cost of one call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/compiler.h"
#include "project/host_setup.h"

namespace {

constexpr int kCalls = 1000000;

std::string Loop(const std::string& Body) {
  return "program P;\nvar I: Integer; S: Variant;\nbegin\n  for I := 1 to " + std::to_string(kCalls) + " do\n    " +
         Body + ";\nend.";
}

// The run of the compiled program in seconds; a negative value when it does
// not compile.
double RunOnce(const std::string& Source) {
  TVpCompiler compiler(nullptr);
  SetUpScriptHost(compiler);
  compiler.OnGetUnitSource = [&](const std::string&) { return Source; };
  if (!compiler.Compile()) return -1;
  const auto start = std::chrono::steady_clock::now();
  Variant result;
  compiler.Run(result);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of three runs.
double Time(const std::string& Source) {
  double best = RunOnce(Source);
  for (int run = 1; run < 3 && best >= 0; ++run) best = std::min(best, RunOnce(Source));
  return best;
}

}  // namespace

int main() {
  const double plain = Time(Loop("S := I")), calls = Time(Loop("S := IntToStr(I)"));
  if (plain < 0 || calls < 0) {
    std::printf("the loops do not compile\n");
    return 1;
  }
  std::printf("loop without the call: %.3f s\n", plain);
  std::printf("loop calling IntToStr: %.3f s\n", calls);
  std::printf("cost per call:         %.0f ns\n", (calls - plain) / kCalls * 1e9);
  return 0;
}
