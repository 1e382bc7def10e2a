#pragma once
// What the last pass of a wipe wrote, kept as a CRC-32 of every 64 KiB, and the file read back
// against it: a whole copy of the pass would take as much memory as the file.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro {

class PassDigest {
 public:
  static constexpr size_t kChunkSize = 64 * 1024;
  // The file is read back this much at a time.
  static constexpr size_t kReadSize = 16 * kChunkSize;

  // Forgets what was added: a pass made again starts a new digest.
  void Restart();
  // Adds the next `n` bytes of the pass, in file order.
  void Add(const uint8_t* data, size_t n);

  enum class ReadBack { Same, Differs, ReadFailed };
  struct Comparison {
    ReadBack outcome = ReadBack::Same;
    // Differs: the start of the first 64 KiB that differ (or the end of the shorter of the two);
    // ReadFailed: where the read failed.
    uint64_t offset = 0;
    int error = 0;  // ReadFailed: errno
  };
  // Reads `fd` from its start to its end and compares it with the digest. The cached pages are
  // dropped first, so that what is compared comes from the device where the kernel allows that.
  Comparison Compare(int fd) const;

 private:
  std::vector<uint32_t> chunks_;  // the CRC of each chunk; the last one may be partial
  uint64_t length_ = 0;
};

}  // namespace tessaro
