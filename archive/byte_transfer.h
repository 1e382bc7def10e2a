#pragma once
// Moving bytes from one open file to another at their current positions, inside the kernel where it
// can (copy_file_range), else through a buffer.

#include <cstdint>
#include <optional>

#include "platform/file.h"

namespace tessaro {

struct TransferResult {
  uint64_t moved = 0;        // bytes written to `to`
  bool readFailed = false;   // a read failed (errno in from.error()), or `from` ended before `count`
  bool writeFailed = false;  // a write failed (errno in to.error())
  size_t chunk = 0;          // the size of the transfer that failed
};

// Copies `count` bytes, or everything up to the end of `from` when `count` is empty, in transfers of at
// most `chunk` bytes. With `crc` the bytes pass through a buffer and `*crc` receives their CRC-32.
TransferResult TransferBytes(File& from, File& to, std::optional<uint64_t> count, size_t chunk,
                             uint32_t* crc = nullptr);

}  // namespace tessaro
