// ThreadedOutput (platform/threaded_output.h) in the extractor: the next stage runs on the calling
// thread. The extractor restores one archive for one user; a second thread would cost more program
// size than the time it saves there.
#include "platform/threaded_output.h"

namespace tessaro {

ThreadedOutput::ThreadedOutput(ByteOutput next, size_t /*buffers*/, size_t /*bufferSize*/) : next_(std::move(next)) {}

ThreadedOutput::~ThreadedOutput() = default;

bool ThreadedOutput::Put(const uint8_t* data, size_t size) {
  if (!refused_ && !next_(data, size)) refused_ = true;
  return !refused_;
}

bool ThreadedOutput::Finish() { return !refused_; }

}  // namespace tessaro
