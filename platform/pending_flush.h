#pragma once
// The file systems that received new files, flushed together once a batch is done: one flush instead
// of one per file, before the caller may delete what the files were made from. Every way out of the
// batch flushes what was added.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"

namespace tessaro {

class UiSink;

class PendingFlush {
 public:
  PendingFlush() = default;
  PendingFlush(const PendingFlush&) = delete;
  PendingFlush& operator=(const PendingFlush&) = delete;
  ~PendingFlush();

  // Adds the file system of the folder that holds `outputPath`.
  void Add(const std::string& outputPath);
  // Non-zero when every file system took the flush; 2001 with `operation` (logged and shown) otherwise.
  int FlushAll(UiSink* window, const char* operation);

 private:
  std::vector<std::pair<dev_t, File>> folders_;
  std::string lastFolder_;
};

}  // namespace tessaro
