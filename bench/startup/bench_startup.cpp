// Time from start to the main form shown, each program against a plain Qt
// twin written with Qt Widgets directly:
// - LumoRun on the amounts example with --demo, against bench_startup_qt, the
//   same window (goal: at most 1.5 times);
// - LumoStudio to its main window painted (bench_startup_studio runs its main
//   block), against bench_startup_qt_main, a plain Qt main window with a menu
//   bar, a tool bar and a status bar (goal: at most twice); its ratio to the
//   small window is printed too;
// - Kestal with 200 entries to its window painted (bench_startup_kestal),
//   against the small window (goal: at most 1.5 times).
// Each writes a "Dialog:" line once its window has been painted (the example
// after converting one sum); the time to that line is the start-up. The
// programs start in turn, round after round (the first in turn changing each
// round); prints the median and range of each and the median of the
// round-by-round ratios. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_startup [rounds] (default 10).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/rounds.h"

namespace {

constexpr int kDefaultRounds = 10;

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

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VELKO_ECHO_DIALOGS", "1", 1);
  enum { lumorun, plainWindow, plainMainWindow, studio, kestal };
  const char* const names[] = {"lumorun amounts example", "plain Qt window", "plain Qt main window",
                               "lumostudio main window", "kestal with 200 entries"};
  const std::string commands[] = {
      std::string("'") + LUMORUN_PROGRAM + "' '" + EXAMPLE_DOCUMENT + "' --demo 2>/dev/null",
      std::string("'") + QT_PROGRAM + "' 2>/dev/null", std::string("'") + QT_MAIN_PROGRAM + "' 2>/dev/null",
      std::string("'") + STUDIO_PROGRAM + "' 2>/dev/null", std::string("'") + KESTAL_PROGRAM + "' 2>/dev/null"};
  // The twin each program is measured against.
  const int twins[] = {plainWindow, -1, -1, plainMainWindow, plainWindow};
  std::vector<TRoundWork> contenders;
  for (const std::string& command : commands) contenders.push_back([command] { return startupSeconds(command); });
  const std::vector<TRoundTimes> times = TimeInRounds(rounds, contenders);
  std::printf("start to main form shown, %d alternating rounds: median (range), median ratio to its Qt twin\n",
              rounds);
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    if (times[i].Failed) {
      std::printf("%-26s did not show its window (%s)\n", names[i], commands[i].c_str());
      continue;
    }
    std::printf("%-26s %s", names[i], RoundSummary(times[i], 1000, "ms").c_str());
    if (twins[i] >= 0)
      std::printf("   x%s to the %s", RatioSummary(times[i], times[twins[i]]).c_str(), names[twins[i]]);
    if (i == studio)
      std::printf(", x%s to the %s", RatioSummary(times[i], times[plainWindow]).c_str(), names[plainWindow]);
    std::printf("\n");
  }
  return 0;
}
