#include "platform/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace tessaro {
namespace {

TEST(WorkerThreadsTest, RunsEveryTaskAndHandsBackItsResult) {
  WorkerThreads workers(3);
  std::vector<std::future<int>> results;
  for (int i = 0; i < 200; ++i) results.push_back(workers.Submit([i] { return i * i; }));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(results[i].get(), i * i);
}

// The owner going away waits for the task that runs; a task still waiting may be dropped, but its
// future never blocks for ever: it is ready, with the result or a broken promise.
TEST(WorkerThreadsTest, EndingWaitsForTheRunningTaskAndLeavesNoFutureWaiting) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> started{false}, finished{false};
  std::future<void> waiting;
  {
    WorkerThreads workers(1);
    workers.Submit([&] {
      started = true;
      released.wait();
      finished = true;
    });
    waiting = workers.Submit([] {});
    while (!started) std::this_thread::yield();
    release.set_value();
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

}  // namespace
}  // namespace tessaro
