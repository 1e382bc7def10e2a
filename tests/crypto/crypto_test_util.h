#pragma once
// Helpers shared by the cipher tests: hexadecimal literals and reproducible random bytes.

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/hex.h"

namespace tessaro::test {

inline std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes(hex.size() / 2);
  HexToBytes(hex, bytes);
  return bytes;
}

inline std::string ToHex(const uint8_t* data, size_t size) { return BytesToHex({data, size}); }

// The same sequence on every run, so that a failure can be reproduced.
inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = uint8_t(engine());
  return bytes;
}

}  // namespace tessaro::test
