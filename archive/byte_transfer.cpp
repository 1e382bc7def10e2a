#include "archive/byte_transfer.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/errors.h"
#include "platform/report.h"
#include "resources/messages.h"

namespace tessaro {

TransferResult TransferBytes(File& from, File& to, std::optional<uint64_t> count, size_t chunk, uint32_t* crc) {
  TransferResult r;
  uLong sum = ::crc32(0L, Z_NULL, 0);
  auto left = [&]() -> uint64_t { return count ? *count - r.moved : UINT64_MAX; };
  // In the kernel first; any refusal (another file system, a file system without it) or error falls
  // back to the buffer, which goes on from where the kernel stopped and names a failure precisely.
#ifdef __linux__
  while (!crc && left() > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left(), 1u << 30));
    const ssize_t n = ::copy_file_range(from.fd(), nullptr, to.fd(), nullptr, want, 0);
    if (n <= 0) {
      if (n == 0 && !count) return r;  // the end of `from`
      break;
    }
    r.moved += static_cast<uint64_t>(n);
  }
#endif
  std::vector<uint8_t> buffer(chunk);
  while (left() > 0) {
    r.chunk = static_cast<size_t>(std::min<uint64_t>(left(), chunk));
    const ptrdiff_t n = from.Read(buffer.data(), r.chunk);
    if (n < 0 || (n == 0 && count)) {
      r.readFailed = true;
      return r;
    }
    if (n == 0) break;
    if (crc) sum = ::crc32(sum, buffer.data(), static_cast<uInt>(n));
    if (!to.Write(buffer.data(), static_cast<size_t>(n))) {
      r.writeFailed = true;
      return r;
    }
    r.moved += static_cast<uint64_t>(n);
  }
  if (crc) *crc = static_cast<uint32_t>(sum);
  return r;
}

int PassBytes(UiSink* window, std::string_view operation, File& from, std::optional<uint64_t> count, uint64_t sizeHint,
              const ByteOutput& out, StageCounts* counts) {
  constexpr uint64_t kPiece = 256 * 1024;
  const uint64_t expected = count.value_or(sizeHint);
  // One byte more than a known size, so that a file that is done is seen to end by its first read.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<uint64_t>(expected + 1, 1, kPiece)));
  uLong crc = ::crc32(0L, Z_NULL, 0);
  uint64_t moved = 0;
  for (;;) {
    const uint64_t left = count ? *count - moved : UINT64_MAX;
    if (left == 0) break;
    if (AbortRequested) {
      LastErrorCode = kAbortedByUser;
      return 0;
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    const ptrdiff_t n = from.Read(buffer.data(), want);
    if (n < 0 || (n == 0 && count)) {
      return ReportFailure(window, kMsgRead, operation,
                           {Arg(static_cast<unsigned long>(want)), Arg(static_cast<long>(from.error()))});
    }
    if (n == 0) break;
    crc = ::crc32(crc, buffer.data(), static_cast<uInt>(n));
    moved += static_cast<uint64_t>(n);
    if (!out(buffer.data(), static_cast<size_t>(n))) return 0;
  }
  if (counts) *counts = {static_cast<uint32_t>(crc), moved};
  return 1;
}

}  // namespace tessaro
