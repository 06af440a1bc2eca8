// Time from start to the main form shown: LumoRun on the amounts example with
// --demo, against bench_startup_qt, a plain Qt program with a similar window,
// and LumoStudio to its main window painted (bench_startup_studio runs its
// main block), whose goal is at most twice LumoRun's time, and Kestal with 200
// entries to its window painted (bench_startup_kestal), whose goal is at most
// 1.5 times the plain Qt window's.
// Both write a "Dialog:" line once their window has been painted (the example
// after converting one sum); the time to that line is the start-up. The four
// start in turn, round after round; prints the median and range of each and
// the median round-by-round ratios to the plain Qt window. Runs offscreen
// unless QT_QPA_PLATFORM says otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/rounds.h"

namespace {

constexpr int kRounds = 10;

// Seconds from starting Command to its first "Dialog:" line; negative when the
// line never came.
double startupSeconds(const std::string& Command) {
  const auto start = std::chrono::steady_clock::now();
  FILE* out = popen(Command.c_str(), "r");
  if (!out) return -1;
  double seconds = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    if (seconds < 0 && std::string(line).rfind("Dialog:", 0) == 0)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  pclose(out);
  return seconds;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VELKO_ECHO_DIALOGS", "1", 1);
  const char* const names[] = {"lumorun amounts example", "plain Qt window", "lumostudio main window",
                               "kestal with 200 entries"};
  const std::string commands[] = {
      std::string("'") + LUMORUN_PROGRAM + "' '" + EXAMPLE_DOCUMENT + "' --demo 2>/dev/null",
      std::string("'") + QT_PROGRAM + "' 2>/dev/null", std::string("'") + STUDIO_PROGRAM + "' 2>/dev/null",
      std::string("'") + KESTAL_PROGRAM + "' 2>/dev/null"};
  std::vector<TRoundWork> contenders;
  for (const std::string& command : commands) contenders.push_back([command] { return startupSeconds(command); });
  const std::vector<TRoundTimes> times = TimeInRounds(kRounds, contenders);
  std::printf("start to main form shown, %d alternating rounds: median (range), ratio to the plain Qt window\n",
              kRounds);
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    if (times[i].Failed) {
      std::printf("%-26s did not show its window (%s)\n", names[i], commands[i].c_str());
      continue;
    }
    std::printf("%-26s %s", names[i], RoundSummary(times[i], 1000, "ms").c_str());
    if (i != 1) std::printf("   x%s", RatioSummary(times[i], times[1]).c_str());
    std::printf("\n");
  }
  return 0;
}
