#pragma once
// Where a stream stage hands its bytes: the next stage, or a file.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessaro {

// Takes `size` bytes at `data`; false stops the stream. An output that refuses has already dealt with
// its reason (reported it, or recorded it for its owner).
using ByteOutput = std::function<bool(const uint8_t* data, size_t size)>;

}  // namespace tessaro
