// Timing in interleaved rounds: the contenders take turns, one sample each per
// round, so a change in the machine's load weighs on all alike; the figures
// quoted are medians with their ranges, and a comparison is the median of the
// round-by-round ratios.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
  double Median() const { return medianOf(samples_); }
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
    return medianOf(ratios);
  }

 private:
  static double medianOf(std::vector<double> Values) {
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    std::size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
  }
  std::vector<double> samples_;
};
