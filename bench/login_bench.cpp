// login_bench: what one login costs with the shipped cost of new logins (keys/login_hash.h), and the
// same figure for the old unsalted form as the peer: the ratio is how much dearer each guess of an
// offline attacker has become. Prints the CPU time of the thread (median, minimum, maximum over the
// samples) and the process's peak resident memory before and after the logins.
//
//   login_bench [--samples N] [--passes P --memory-mib M]
//
// Each sample is one login (default 5). --passes and --memory-mib try another cost than the shipped
// one, to choose the cost for a machine.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/bench_timing.h"
#include "keys/login_hash.h"
#include "keys/login_password.h"
#include "keys/login_verifier.h"

namespace {

using namespace tessaro;

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Figures {
  double median, minimum, maximum, wallMedian;
};

// Times `samples` logins of `password` against `stored`; exits when one fails to verify.
Figures TimeLogins(const SecretBuffer& password, const StoredLogin& stored, int samples) {
  std::vector<double> seconds, wall;
  for (int i = 0; i < samples; ++i) {
    const double start = bench::ThreadSeconds();
    const double wallStart = WallSeconds();
    const bool opened = OpenStoredLogin(password, stored).has_value();
    seconds.push_back(bench::ThreadSeconds() - start);
    wall.push_back(WallSeconds() - wallStart);
    if (!opened) {
      std::fprintf(stderr, "login_bench: the password did not verify\n");
      std::exit(1);
    }
  }
  return {bench::Median(seconds), *std::min_element(seconds.begin(), seconds.end()),
          *std::max_element(seconds.begin(), seconds.end()), bench::Median(wall)};
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 5;
  LoginHashCost cost = kLoginHashCost;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--samples") == 0 && hasValue) {
      samples = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--passes") == 0 && hasValue) {
      cost.passes = static_cast<uint32_t>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--memory-mib") == 0 && hasValue) {
      cost.memoryKiB = static_cast<uint32_t>(std::atoi(argv[++i])) * 1024;
    } else {
      std::fprintf(stderr, "usage: login_bench [--samples N] [--passes P --memory-mib M]\n");
      return 2;
    }
  }
  SetNewLoginHashCostForTesting(cost);
  const SecretBuffer password = MakeRunningLoginPassword("bench pw1");
  const long baseKiB = PeakResidentKiB();

  const auto salted = MakeNewLogin(password);
  if (!salted) {
    std::fprintf(stderr, "login_bench: the salted login could not be made\n");
    return 1;
  }
  const Figures login = TimeLogins(password, salted->stored, samples);
  const long peakKiB = PeakResidentKiB();

  StoredLogin oldForm;
  oldForm.verifier = *MakeOldFormLoginKey(password);
  const Figures peer = TimeLogins(password, oldForm, std::max(samples, 1000));

  std::printf("login cost: Argon2id, %u passes over %u KiB (%.0f MiB), one lane\n", cost.passes, cost.memoryKiB,
              cost.memoryKiB / 1024.0);
  std::printf("salted login:   median %.3f s CPU (min %.3f, max %.3f), %.3f s wall, over %d logins\n", login.median,
              login.minimum, login.maximum, login.wallMedian, samples);
  std::printf("peak memory:    %.1f MiB resident (%.1f MiB before the first login)\n", peakKiB / 1024.0,
              baseKiB / 1024.0);
  std::printf("old-form login: median %.6f s (the peer)\n", peer.median);
  std::printf("ratio:          one salted login costs %.0f old-form logins\n", login.median / peer.median);
  return 0;
}
