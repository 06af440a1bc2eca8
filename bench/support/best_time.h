// Timing for the benchmarks: a step is run several times and the fastest run
// counts, since the machine may be busy with other work during any one of them.
#pragma once

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

// The fastest of Runs runs of Work, in seconds; Prepare runs before each run,
// outside the timing.
template <class Prepare, class Work>
double BestSeconds(int Runs, Prepare&& prepare, Work&& work) {
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < Runs; ++r) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

template <class Work>
double BestSeconds(int Runs, Work&& work) {
  return BestSeconds(
      Runs, [] {}, std::forward<Work>(work));
}

// The same in milliseconds.
template <class Work>
double BestMs(int Runs, Work&& work) {
  return 1000 * BestSeconds(Runs, std::forward<Work>(work));
}

template <class Prepare, class Work>
double BestMs(int Runs, Prepare&& prepare, Work&& work) {
  return 1000 * BestSeconds(Runs, std::forward<Prepare>(prepare), std::forward<Work>(work));
}
