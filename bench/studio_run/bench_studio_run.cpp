// F9 in LumoStudio against lumorun started directly: the amounts example with
// --demo, from the start to the "Dialog:" line the example writes once its
// window has been painted. Both runs use the same saved copy of the
// document. Prints the best and the median of each and the ratio of the
// medians; the goal is at most 1.1. Runs offscreen unless QT_QPA_PLATFORM
// says otherwise.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The runs alternate in rounds, so that a busy machine weighs on both alike.
constexpr int kRounds = 4;
constexpr int kRunsPerRound = 5;
constexpr int kRuns = kRounds * kRunsPerRound;
using TClock = std::chrono::steady_clock;

double Since(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

// Milliseconds from each Mark line (from the start when Mark is empty) to the
// next "Dialog:" line of Command's output.
std::vector<double> Times(const std::string& Command, const std::string& Mark) {
  std::vector<double> times;
  TClock::time_point start = TClock::now();
  FILE* out = popen(Command.c_str(), "r");
  if (!out) return times;
  bool timing = Mark.empty();
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    const std::string text(line);
    if (!Mark.empty() && text.rfind(Mark, 0) == 0) {
      start = TClock::now();
      timing = true;
    } else if (timing && text.rfind("Dialog:", 0) == 0) {
      times.push_back(Since(start));
      timing = false;
    }
  }
  pclose(out);
  return times;
}

bool Report(const char* Name, std::vector<double> Times, double& Median) {
  if (Times.size() != std::size_t(kRuns)) {
    std::printf("%-26s %zu of %d runs showed their window\n", Name, Times.size(), kRuns);
    return false;
  }
  std::sort(Times.begin(), Times.end());
  Median = Times[Times.size() / 2];
  std::printf("%-26s best %7.1f ms   median %7.1f ms\n", Name, Times.front(), Median);
  return true;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VELKO_ECHO_DIALOGS", "1", 1);
  // The saved copy both runs start from: F9 saves the project over it.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_studio_run." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string document = (folder / "amounts.lm9").string();
  std::filesystem::copy_file(EXAMPLE_DOCUMENT, document);

  std::printf("start to the example's window painted, %d runs each\n", kRuns);
  const std::string directRun = "'" + std::string(LUMORUN_PROGRAM) + "' '" + document + "' --demo 2>/dev/null";
  const std::string f9Runs =
      "'" + std::string(F9_PROGRAM) + "' '" + document + "' " + std::to_string(kRunsPerRound) + " 2>/dev/null";
  std::vector<double> directTimes, f9Times;
  for (int round = 0; round < kRounds; ++round) {
    for (int run = 0; run < kRunsPerRound; ++run)
      for (double ms : Times(directRun, "")) directTimes.push_back(ms);
    for (double ms : Times(f9Runs, "F9")) f9Times.push_back(ms);
  }
  double direct = 0, f9 = 0;
  const bool both = Report("lumorun started directly", directTimes, direct) & Report("F9 in lumostudio", f9Times, f9);
  if (both) std::printf("ratio F9 / direct %.2f (goal: at most 1.10)\n", f9 / direct);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return both ? 0 : 1;
}
