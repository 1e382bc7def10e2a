#pragma once
// One stage of a stream on a thread of its own: the pieces handed in are copied into a few buffers and
// handed on, in order, to the next stage by another thread, so that the stages before and after run at
// the same time. Memory stays bounded by the buffers, whatever the stream's length.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/byte_output.h"

namespace tessaro {

class ThreadedOutput {
 public:
  // `next` runs on the thread and must not report anything: it records its failures for its owner,
  // who reads them after Finish(). `buffers` of `bufferSize` bytes each.
  ThreadedOutput(ByteOutput next, size_t buffers, size_t bufferSize);
  ThreadedOutput(const ThreadedOutput&) = delete;
  ThreadedOutput& operator=(const ThreadedOutput&) = delete;
  // Waits for the thread: what was handed in is handed on, unless `next` refused.
  ~ThreadedOutput();

  // A ByteOutput: copies the piece (waiting for a free buffer); false once `next` refused.
  bool Put(const uint8_t* data, size_t size);
  // Waits until everything is handed on. False when `next` refused.
  bool Finish();

 private:
  struct Buffer {
    std::vector<uint8_t> bytes;
    size_t size = 0;
  };
  void Run();

  const ByteOutput next_;
  std::vector<Buffer> buffers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t filled_ = 0;  // buffers waiting for the thread, from `first_` on
  size_t first_ = 0;
  size_t open_ = 0;  // the buffer the caller fills, when `filling_`
  bool filling_ = false;
  bool ended_ = false;
  bool refused_ = false;
  std::thread thread_;
};

}  // namespace tessaro
