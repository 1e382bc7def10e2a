#include "platform/job_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tessaro {
namespace {

constexpr int kLowestNice = 19;
constexpr int kNormalNice = 0;
constexpr int kHighestNice = -20;

int NiceOf(pid_t tid) {
  errno = 0;
  return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

}  // namespace

int SetThreadLevel(pid_t tid, uint32_t level) {
  const id_t who = static_cast<id_t>(tid);
  switch (level) {
    case kThreadLowest: setpriority(PRIO_PROCESS, who, kLowestNice); break;
    case kThreadNormal: setpriority(PRIO_PROCESS, who, kNormalNice); break;
    case kThreadHighest:
      // Without the right to raise priorities (RLIMIT_NICE, CAP_SYS_NICE) every step is refused and
      // the thread keeps the priority it was created with.
      for (int nice = kHighestNice; nice <= kNormalNice; ++nice) {
        if (setpriority(PRIO_PROCESS, who, nice) == 0) break;
      }
      break;
    default: break;
  }
  return NiceOf(tid);
}

JobThread::~JobThread() {
  if (!thread_.joinable()) return;
  if (!released_.exchange(true)) release_.release();  // run_ stays false: the work is skipped
  thread_.join();
}

bool JobThread::Create(std::function<int()> work) {
  try {
    thread_ = std::thread([this, work = std::move(work)] {
      tid_ = gettid();
      started_.release();
      release_.acquire();
      if (run_.load(std::memory_order_acquire)) exitCode_ = work();
      ended_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    return false;
  }
  // The thread only publishes its number before it waits: a moment.
  started_.acquire();
  return true;
}

void JobThread::Release() {
  if (!thread_.joinable() || released_.exchange(true)) return;
  run_.store(true, std::memory_order_release);
  release_.release();
}

int JobThread::ExitCode() {
  if (thread_.joinable()) thread_.join();
  return exitCode_;
}

}  // namespace tessaro
