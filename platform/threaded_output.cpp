/*
 * Passes a byte stream to the next stage through a ring of buffers: Put fills them on the caller's
 * thread, Run hands them to next_ on its own. The mutex guards the ring's counters and flags,
 * while copying and next_ run outside it. One caller thread is assumed, and no Put may follow
 * Finish, which ends the thread.
 */
#include "platform/threaded_output.h"

#include <algorithm>
#include <cstring>

namespace tessaro {

ThreadedOutput::ThreadedOutput(ByteOutput next, size_t buffers, size_t bufferSize)
    : next_(std::move(next)), buffers_(std::max<size_t>(buffers, 2)) {
  // At least one byte per buffer, because Put could make no progress with empty ones.
  for (Buffer& b : buffers_) b.bytes.resize(std::max<size_t>(bufferSize, 1));
  thread_ = std::thread([this] { Run(); });
}

ThreadedOutput::~ThreadedOutput() { Finish(); }

bool ThreadedOutput::Put(const uint8_t* data, size_t size) {
  while (size > 0) {
    std::unique_lock lock(mutex_);
    if (!filling_) {
      // A buffer of its own: one that the thread is not holding or waiting to take.
      changed_.wait(lock, [&] { return refused_ || filled_ < buffers_.size(); });
      if (refused_) return false;
      // The slot after the filled ones: with 3 buffers, first_ 2 and filled_ 1 it is slot 0. It
      // stays right while being filled, since Run raises first_ and lowers filled_ together.
      open_ = (first_ + filled_) % buffers_.size();
      buffers_[open_].size = 0;
      filling_ = true;
    }
    if (refused_) return false;
    lock.unlock();
    Buffer& b = buffers_[open_];
    const size_t take = std::min(size, b.bytes.size() - b.size);
    std::memcpy(b.bytes.data() + b.size, data, take);
    b.size += take;
    data += take;
    size -= take;
    if (b.size == b.bytes.size()) {
      lock.lock();
      filling_ = false;
      ++filled_;
      changed_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  return !refused_;
}

bool ThreadedOutput::Finish() {
  std::unique_lock lock(mutex_);
  if (thread_.joinable()) {
    // The last buffer is usually only partly full and is handed on as it is.
    if (filling_) {
      filling_ = false;
      ++filled_;
    }
    ended_ = true;
    changed_.notify_all();
    lock.unlock();
    thread_.join();
    lock.lock();
  }
  return !refused_;
}

void ThreadedOutput::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return filled_ > 0 || ended_; });
    // The end is honoured only once the filled buffers are drained.
    if (filled_ == 0) return;
    Buffer& b = buffers_[first_];
    // Put can fill another buffer while next_ works; this one stays reserved until filled_ drops.
    // Only this thread writes refused_, so it may read it unlocked.
    lock.unlock();
    // After a refusal the rest is taken and dropped, so that the caller never waits for room.
    const bool ok = refused_ || b.size == 0 || next_(b.bytes.data(), b.size);
    lock.lock();
    if (!ok) refused_ = true;
    first_ = (first_ + 1) % buffers_.size();
    --filled_;
    changed_.notify_all();
  }
}

}  // namespace tessaro
