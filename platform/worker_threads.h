#pragma once
// A fixed number of threads that run the tasks handed to them, oldest first. The threads start with
// the first task, so an owner that never hands one over costs nothing; they end with the owner. Each
// task owns what it works on: a task still waiting when the owner goes is dropped (its future then
// holds a broken promise), one that runs is waited for.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaro {

class WorkerThreads {
 public:
  explicit WorkerThreads(size_t count);
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads();

  size_t count() const { return count_; }

  // Queues `task` (callable without arguments) and returns the future of its result.
  template <class Task>
  std::future<std::invoke_result_t<Task>> Submit(Task&& task) {
    auto packaged = std::make_shared<std::packaged_task<std::invoke_result_t<Task>()>>(std::forward<Task>(task));
    auto result = packaged->get_future();
    Enqueue([packaged] { (*packaged)(); });
    return result;
  }

 private:
  void Enqueue(std::function<void()> task);
  void Run();

  const size_t count_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tessaro
