/*
 * Queues tasks under a mutex and runs them on threads that are started as tasks arrive, up to
 * count_.
 */
#include "platform/worker_threads.h"

#include <algorithm>

namespace tessaro {

WorkerThreads::WorkerThreads(size_t count) : count_(std::max<size_t>(count, 1)) {}

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Dropped under the lock, so that no thread can take a waiting task any more.
    tasks_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::Enqueue(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    // Each task adds a thread until count_ is reached, even when another is idle.
    if (threads_.size() < count_) threads_.emplace_back([this] { Run(); });
  }
  wake_.notify_one();
}

void WorkerThreads::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run without the lock, so other threads can take tasks meanwhile.
    task();
  }
}

}  // namespace tessaro
