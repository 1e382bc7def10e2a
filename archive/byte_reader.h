#pragma once
// A source of bytes for the header codec: an open file, or memory (tests and the fuzz target).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/file.h"

namespace tessaro {

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Reads up to `count` bytes, fewer only at the end of the data; -1 with errno set on an error.
  virtual ptrdiff_t Read(void* buffer, size_t count) = 0;
};

// Reads at the current position of a file the caller keeps open.
class FileByteReader final : public ByteReader {
 public:
  explicit FileByteReader(File& file) : file_(file) {}
  ptrdiff_t Read(void* buffer, size_t count) override { return file_.Read(buffer, count); }

 private:
  File& file_;
};

// Reads from a block of memory the caller keeps alive.
class MemoryByteReader final : public ByteReader {
 public:
  explicit MemoryByteReader(std::span<const uint8_t> data) : data_(data) {}
  ptrdiff_t Read(void* buffer, size_t count) override {
    const size_t n = count < data_.size() - position_ ? count : data_.size() - position_;
    if (n > 0) std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return static_cast<ptrdiff_t>(n);
  }
  size_t position() const { return position_; }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

}  // namespace tessaro
