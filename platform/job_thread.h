#pragma once
// The worker thread of a job. It is created waiting, given the priority of the job's "Thread Level"
// and then released, so that no work runs at the wrong priority; its owner tests without waiting
// whether the work has ended, as the job page's poll does. Priorities are nice values of the thread:
// lowest 19, normal 0, highest the lowest nice value this user may take (else it stays normal).

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <semaphore>
#include <thread>

namespace tessaro {

// The values of "Thread Level".
enum ThreadLevel : uint32_t { kThreadLowest = 0, kThreadNormal = 1, kThreadHighest = 2 };

// Gives the thread `tid` the nice value of `level`; another level leaves it alone. Returns the nice
// value the thread has afterwards.
int SetThreadLevel(pid_t tid, uint32_t level);

class JobThread {
 public:
  JobThread() = default;
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;
  // A thread never released ends without running its work; a running one is waited for, so the
  // owner makes sure its work ends first (AbortRequested).
  ~JobThread();

  // Creates the thread, waiting for Release(). False when the system refuses a thread.
  bool Create(std::function<int()> work);
  // The kernel's number of the thread (as `top -H` shows it); 0 before Create.
  pid_t id() const { return tid_; }
  // See SetThreadLevel; before Release().
  int SetLevel(uint32_t level) { return SetThreadLevel(tid_, level); }
  void Release();

  // True once the work has returned.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // The work's result (1 success, 0 failure or abort), once Ended(): waits for the thread to finish.
  int ExitCode();

 private:
  std::thread thread_;
  std::binary_semaphore started_{0};
  std::binary_semaphore release_{0};
  std::atomic<bool> run_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> released_{false};
  pid_t tid_ = 0;
  int exitCode_ = 0;
};

}  // namespace tessaro
