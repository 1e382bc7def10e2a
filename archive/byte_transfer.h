#pragma once
// Moving bytes from one open file to another at their current positions, inside the kernel where it
// can (copy_file_range), else through a buffer; and handing a file's bytes to a stream.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/byte_output.h"
#include "platform/file.h"

namespace tessaro {

class UiSink;

// What a stage counted: the CRC-32 (zlib's, started from 0) and the number of plain bytes.
struct StageCounts {
  uint32_t crc32 = 0;
  uint64_t bytes = 0;
};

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

// Hands `count` bytes of `from`, or everything up to its end when `count` is empty, to `out` in pieces
// of up to 256 KiB (no larger than `sizeHint` needs), polling AbortRequested before each read.
// `counts` (may be null) receives their CRC-32 and number. Non-zero on success; a failed read, or an
// end before `count`, is logged and shown with 2007 captioned `operation`; an abort leaves 2581 and no
// message; a refusal of `out` is `out`'s own to report.
int PassBytes(UiSink* window, std::string_view operation, File& from, std::optional<uint64_t> count, uint64_t sizeHint,
              const ByteOutput& out, StageCounts* counts);

}  // namespace tessaro
