#pragma once
// Random key and vector bytes.

#include <cstdint>
#include <span>

namespace tessaro {

// Sets every byte to an independent, uniformly distributed value from 0 to 254, drawn from the
// kernel's random source. False (errno set) when that source cannot be read; `out` is then zeroed.
bool FillRandomBytes(std::span<uint8_t> out);

}  // namespace tessaro
