/*
 * Keeps one CRC-32 per fixed-size chunk of the bytes added, then reads a file back and compares
 * the checksums, so the content can be verified without holding it in memory. Restart must precede
 * a new sequence, or its bytes continue the previous one.
 */
#include "operations/pass_digest.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include "platform/secure_wipe.h"

namespace tessaro {

void PassDigest::Restart() {
  chunks_.clear();
  length_ = 0;
}

void PassDigest::Add(const uint8_t* data, size_t n) {
  while (n > 0) {
    const size_t inChunk = static_cast<size_t>(length_ % kChunkSize);
    // Opened only when a byte arrives, so a length that is an exact multiple of kChunkSize leaves
    // no empty last chunk.
    if (inChunk == 0) chunks_.push_back(static_cast<uint32_t>(crc32(0L, Z_NULL, 0)));
    const size_t take = std::min(n, kChunkSize - inChunk);
    chunks_.back() = static_cast<uint32_t>(crc32(chunks_.back(), data, static_cast<uInt>(take)));
    data += take;
    n -= take;
    length_ += take;
  }
}

PassDigest::Comparison PassDigest::Compare(int fd) const {
  // Dirty pages cannot be dropped from the cache, so they are written out before the drop is
  // requested.
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  // The last pass of a wipe without zeros can be turned back into the earlier content by whoever knows
  // the path: the buffer is wiped like the passes' own.
  SecretBuffer buffer(kReadSize);
  if (buffer.empty()) return {ReadBack::ReadFailed, 0, ENOMEM};
  PassDigest read;
  for (;;) {
    const ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(read.length_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {ReadBack::ReadFailed, read.length_, errno};
    if (n == 0) break;
    read.Add(buffer.data(), static_cast<size_t>(n));
    if (read.length_ > length_) break;
  }
  const auto differ = std::mismatch(chunks_.begin(), chunks_.end(), read.chunks_.begin(), read.chunks_.end());
  if (differ.first == chunks_.end() && differ.second == read.chunks_.end()) return {};
  // The offset is the start of the first differing chunk: with chunks 0 and 1 equal and 2
  // different, it is 2 * kChunkSize.
  return {ReadBack::Differs, static_cast<uint64_t>(differ.first - chunks_.begin()) * kChunkSize, 0};
}

}  // namespace tessaro
