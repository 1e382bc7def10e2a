#pragma once
// Timing helpers of the benchmarks: throughput of a repeated operation, and medians over samples.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace tessaro::bench {

// Runs `pass` (which processes `bytesPerPass` bytes) until at least `minimumSeconds` have passed and
// returns the throughput in MB/s (10^6 bytes per second).
inline double Throughput(const std::function<void()>& pass, size_t bytesPerPass, double minimumSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  size_t passes = 0;
  double seconds = 0;
  do {
    pass();
    ++passes;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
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
