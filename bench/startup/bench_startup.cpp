// Time from start to the main form shown: LumoRun on the amounts example with
// --demo, against bench_startup_qt, a plain Qt program with a similar window,
// and LumoStudio to its main window painted (bench_startup_studio runs its
// main block), whose goal is at most twice LumoRun's time, and Kestal with 200
// entries to its window painted (bench_startup_kestal), whose goal is at most
// 1.5 times the plain Qt window's.
// Both write a "Dialog:" line once their window has been painted (the example
// after converting one sum); the time to that line is the start-up. Prints the
// best and the median of several runs of each. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 10;

// Milliseconds from starting Command to its first "Dialog:" line; negative
// when the line never came.
double startupMs(const std::string& Command) {
  const auto start = std::chrono::steady_clock::now();
  FILE* out = popen(Command.c_str(), "r");
  if (!out) return -1;
  double ms = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    if (ms < 0 && std::string(line).rfind("Dialog:", 0) == 0)
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  pclose(out);
  return ms;
}

void report(const char* Name, const std::string& Command) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const double ms = startupMs(Command);
    if (ms < 0) {
      std::printf("%-28s did not show its window (%s)\n", Name, Command.c_str());
      return;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-28s best %7.1f ms   median %7.1f ms\n", Name, times.front(), times[times.size() / 2]);
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VELKO_ECHO_DIALOGS", "1", 1);
  std::printf("start to main form shown, %d runs each\n", kRuns);
  report("lumorun amounts example",
         std::string("'") + LUMORUN_PROGRAM + "' '" + EXAMPLE_DOCUMENT + "' --demo 2>/dev/null");
  report("plain Qt window", std::string("'") + QT_PROGRAM + "' 2>/dev/null");
  report("lumostudio main window", std::string("'") + STUDIO_PROGRAM + "' 2>/dev/null");
  report("kestal with 200 entries", std::string("'") + KESTAL_PROGRAM + "' 2>/dev/null");
  return 0;
}
