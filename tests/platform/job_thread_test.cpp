// The job's worker thread: released only after its priority is set, tested for its end without waiting.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/job_thread.h"

namespace tessaro {
namespace {

// On Linux the nice value belongs to the thread, so the thread's own id is asked for and not the
// process id.
int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

TEST(JobThread, RunsAtTheNiceValueOfItsLevel) {
  const int processNice = getpriority(PRIO_PROCESS, 0);
  // The outcome is a range because lowering a nice value may need a privilege: the thread then may
  // stay at the value of the process. Level 7 has no case of its own and must leave the value
  // alone.
  struct Case {
    uint32_t level;
    int low, high;  // the nice value the work may see
  } cases[] = {{kThreadLowest, 19, 19},
               {kThreadNormal, std::min(0, processNice), processNice},
               {kThreadHighest, -20, processNice},
               {7, processNice, processNice}};
  for (const Case& c : cases) {
    JobThread thread;
    // Nice values run from -20 to 19, so 99 means that the work has not run yet.
    std::atomic<int> seen{99};
    ASSERT_TRUE(thread.Create([&] {
      seen = OwnNice();
      return 1;
    }));
    EXPECT_GT(thread.id(), 0);
    const int set = thread.SetLevel(c.level);
    EXPECT_EQ(seen.load(), 99) << "the work ran before it was released";
    thread.Release();
    while (!thread.Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(thread.ExitCode(), 1);
    // SetLevel() returns the value really in force, which the work must see.
    EXPECT_EQ(seen.load(), set) << "level " << c.level;
    EXPECT_GE(seen.load(), c.low) << "level " << c.level;
    EXPECT_LE(seen.load(), c.high) << "level " << c.level;
  }
}

TEST(JobThread, NeverReleasedSkipsItsWork) {
  std::atomic<bool> ran{false};
  {
    JobThread thread;
    ASSERT_TRUE(thread.Create([&] {
      ran = true;
      return 1;
    }));
  }
  // The thread object is gone by now, and its work must not have run on the way out.
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tessaro
