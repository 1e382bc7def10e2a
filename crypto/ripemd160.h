#pragma once
// RIPEMD-160 (ISO/IEC 10118-3).

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaro {

inline constexpr size_t kRmd160DigestSize = 20;

// The five chaining words.
struct Rmd160State {
  uint32_t h[5];
};

void Rmd160Init(Rmd160State& state);

// One compression of a full 64-byte block given as sixteen little-endian words.
void Rmd160Compress(Rmd160State& state, const uint32_t block[16]);

// Pads and compresses the last partial block: `tail` holds the final (lengthLow % 64) bytes of the
// message, whose total length in bytes is lengthHigh * 2^32 + lengthLow.
void Rmd160Finish(Rmd160State& state, const uint8_t* tail, uint32_t lengthLow, uint32_t lengthHigh);

// The digest of a finished state: the chaining words, each little-endian.
void Rmd160Digest(const Rmd160State& state, uint8_t digest[kRmd160DigestSize]);

// The digest of `count` bytes in memory.
void Rmd160Buffer(const uint8_t* data, size_t count, uint8_t digest[kRmd160DigestSize]);

// The digest of a file, read in 1,024-byte chunks. Non-zero on success (LastErrorCode cleared);
// 0 when the file cannot be opened (LastErrorCode 2014, no message). A failed read ends the input.
int Rmd160File(const std::string& path, uint8_t digest[kRmd160DigestSize]);

}  // namespace tessaro
