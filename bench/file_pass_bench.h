#pragma once
// Throughput of the des() and bf() file passes over a large file whose pages are in the page cache,
// against our in-memory primitive for the same cipher, mode and direction.

#include <cstddef>

namespace tessaro::bench {

struct FilePassBenchOptions {
  size_t fileBytes = size_t(256) << 20;
  int samples = 3;
  size_t bufferSize = 16384;
  double primitiveSeconds = 0.25;
};

// Prints one "file_pass ..." line per cipher, mode and direction; 0 on success.
int RunFilePassBench(const FilePassBenchOptions& options);

}  // namespace tessaro::bench
