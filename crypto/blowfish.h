#pragma once
// Blowfish (16 rounds, as published in 1993) on single 8-byte blocks.
//
// A block is two big-endian 32-bit halves, bytes 0-3 the left one. Input and output may be the same
// memory. The CBC steps read `iv` and leave it unchanged; the caller chains. For many blocks at once
// use blowfish_bulk.h.

#include <cstddef>
#include <cstdint>

namespace tessaro {

inline constexpr size_t kBlowfishMaxKeyLength = 72;

// The P-array followed by the four S-boxes, 4,168 bytes. Wiped when it goes out of scope.
struct BlowfishSchedule {
  uint32_t p[18];
  uint32_t s[4][256];

  BlowfishSchedule() = default;
  BlowfishSchedule(const BlowfishSchedule&) = default;
  BlowfishSchedule& operator=(const BlowfishSchedule&) = default;
  ~BlowfishSchedule();
};

// Key of 1 to 72 bytes; bytes beyond the 72nd are ignored. An empty key leaves the key material out
// and gives the schedule of the initial tables.
void BfSetKey(const uint8_t* key, size_t keyLength, BlowfishSchedule& schedule);

void BfEncryptEcb(const uint8_t in[8], uint8_t out[8], const BlowfishSchedule& schedule);
void BfDecryptEcb(const uint8_t in[8], uint8_t out[8], const BlowfishSchedule& schedule);
// E(x ^ iv) and D(y) ^ iv.
void BfEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const BlowfishSchedule& schedule);
void BfDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const BlowfishSchedule& schedule);

}  // namespace tessaro
