// Timing in interleaved rounds: the contenders take turns, one sample each per
// round, so a change in the machine's load weighs on all alike; the figures
// quoted are medians with their ranges, and a comparison is the median of the
// round-by-round ratios.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The median of Values (0 for none).
inline double MedianOf(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// Milliseconds one run of Work takes.
template <class Work>
double TimeMs(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

// The median of Runs runs of Work, in milliseconds: one round's sample.
template <class Work>
double MedianMs(int Runs, Work&& work) {
  std::vector<double> times;
  for (int r = 0; r < Runs; ++r) times.push_back(TimeMs(work));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The samples of one figure, a sample per round.
class TRoundSamples {
 public:
  void Add(double Ms) { samples_.push_back(Ms); }
  bool Empty() const { return samples_.empty(); }
  double Median() const { return MedianOf(samples_); }
  double Min() const { return *std::min_element(samples_.begin(), samples_.end()); }
  double Max() const { return *std::max_element(samples_.begin(), samples_.end()); }
  // "median ms [min-max]".
  std::string Text() const {
    char text[96];
    std::snprintf(text, sizeof text, "%9.3f ms [%.3f-%.3f]", Median(), Min(), Max());
    return text;
  }
  // The median of the ratios this / Other taken round by round.
  double RatioTo(const TRoundSamples& Other) const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < samples_.size() && i < Other.samples_.size(); ++i)
      ratios.push_back(samples_[i] / Other.samples_[i]);
    return MedianOf(ratios);
  }

 private:
  std::vector<double> samples_;
};

// Whole contenders in turns, in seconds, the order turning each round so none
// always goes first: in-process work or whole processes (a peer program).
extern char** environ;

// The seconds of one contender's rounds.
struct TRoundTimes {
  std::vector<double> Seconds;
  bool Failed = false;

  double Median() const { return MedianOf(Seconds); }
  double Min() const { return Seconds.empty() ? 0 : *std::min_element(Seconds.begin(), Seconds.end()); }
  double Max() const { return Seconds.empty() ? 0 : *std::max_element(Seconds.begin(), Seconds.end()); }
};

// A contender's work for one round: returns its seconds, or a negative number
// when it failed (it is then left out of later rounds).
using TRoundWork = std::function<double()>;

// Times each of Contenders Rounds times, in turns.
inline std::vector<TRoundTimes> TimeInRounds(int Rounds, const std::vector<TRoundWork>& Contenders) {
  std::vector<TRoundTimes> times(Contenders.size());
  const std::size_t n = Contenders.size();
  for (int round = 0; round < Rounds; ++round)
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t which = (k + std::size_t(round)) % n;
      if (times[which].Failed) continue;
      const double seconds = Contenders[which]();
      if (seconds < 0) times[which].Failed = true;
      else times[which].Seconds.push_back(seconds);
    }
  return times;
}

// The seconds Work takes in this process.
inline TRoundWork Timed(std::function<void()> Work) {
  return [Work] { return TimeMs(Work) / 1000; };
}

// The seconds a whole process takes, from its start to its end: Command runs
// through /bin/sh (as every contender does, so the shell's cost is the same on
// each side); negative when it cannot start or ends with a failure.
inline double ProcessSeconds(const std::string& Command) {
  const char* argv[] = {"/bin/sh", "-c", Command.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

inline TRoundWork WholeProcess(std::string Command) {
  return [Command] { return ProcessSeconds(Command); };
}

// "median (min–max)" in the unit given by Scale (1 for seconds, 1000 for ms).
inline std::string RoundSummary(const TRoundTimes& Times, double Scale = 1, const char* Unit = "s") {
  if (Times.Failed || Times.Seconds.empty()) return "failed";
  char text[128];
  std::snprintf(text, sizeof text, "%.3f %s (%.3f-%.3f)", Times.Median() * Scale, Unit, Times.Min() * Scale,
                Times.Max() * Scale);
  return text;
}

// The round-by-round ratios A/B.
inline TRoundTimes RoundRatios(const TRoundTimes& A, const TRoundTimes& B) {
  TRoundTimes ratios;
  ratios.Failed = A.Failed || B.Failed;
  for (std::size_t i = 0; i < std::min(A.Seconds.size(), B.Seconds.size()); ++i)
    ratios.Seconds.push_back(A.Seconds[i] / B.Seconds[i]);
  return ratios;
}

// The median of the round-by-round ratios A/B, and their range.
inline std::string RatioSummary(const TRoundTimes& A, const TRoundTimes& B) {
  const TRoundTimes ratios = RoundRatios(A, B);
  if (ratios.Failed || ratios.Seconds.empty()) return "n/a";
  char text[96];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", ratios.Median(), ratios.Min(), ratios.Max());
  return text;
}
