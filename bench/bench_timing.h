#pragma once
// Timing helpers of the benchmarks: throughput of a repeated operation, and medians over samples.
//
// Time is the CPU time of the measuring thread (user and system), so that the time slices a shared
// machine gives to other processes do not count against whichever side happened to be running.

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace tessaro::bench {

// Runs `pass` (which processes `bytesPerPass` bytes) until at least `minimumSeconds` have passed and
// returns the throughput in MB/s (10^6 bytes per second).
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double Throughput(const std::function<void()>& pass, size_t bytesPerPass, double minimumSeconds) {
  const double start = ThreadSeconds();
  size_t passes = 0;
  double seconds = 0;
  do {
    pass();
    ++passes;
    seconds = ThreadSeconds() - start;
  } while (seconds < minimumSeconds);
  return double(bytesPerPass) * double(passes) / seconds / 1e6;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace tessaro::bench
