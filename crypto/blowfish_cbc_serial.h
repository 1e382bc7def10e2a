#pragma once
// Internal to the Blowfish bulk code: serial CBC encryption, compiled twice, once for every processor
// (blowfish_bulk.cpp) and once with BMI1 (blowfish_cbc_bmi.cpp), whose bextr takes a byte out of a
// word in one instruction where shift-and-mask takes two. The chain is latency-bound, and the second
// byte's extraction sits on it. Everything here has internal linkage, so the two compilations never
// merge. The BMI1 compilation defines TESSARO_BLOWFISH_BEXTR before including this header.

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish.h"
#include "crypto/byte_order.h"

#ifdef TESSARO_BLOWFISH_BEXTR
#include <immintrin.h>
#endif

namespace tessaro::blowfish_detail {
namespace {

template <int kShift>
inline uint32_t ByteAt(uint32_t x) {
#ifdef TESSARO_BLOWFISH_BEXTR
  if constexpr (kShift == 16) return _bextr_u32(x, kShift, 8);
#endif
  return (x >> kShift) & 0xff;
}

inline uint32_t ChainF(const BlowfishSchedule& k, uint32_t x) {
  return ((k.s[0][x >> 24] + k.s[1][ByteAt<16>(x)]) ^ k.s[2][ByteAt<8>(x)]) + k.s[3][x & 0xff];
}

// The input block and the outer P words are combined before the chaining value arrives, and each xor
// is written in the order that keeps it off the chain (the crypto sources are built without
// reassociation).
inline void CbcEncryptSerial(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                             size_t blocks) {
  const uint32_t* p = schedule.p;
  uint32_t l = LoadBigEndian32(iv);
  uint32_t r = LoadBigEndian32(iv + 4);
  for (size_t i = 0; i < blocks; ++i) {
    const uint32_t inL = LoadBigEndian32(in + 8 * i) ^ p[0];
    const uint32_t inR = LoadBigEndian32(in + 8 * i + 4) ^ p[1];
    l ^= inL;
    r = (r ^ inR) ^ ChainF(schedule, l);
    l = (l ^ p[2]) ^ ChainF(schedule, r);
    for (int j = 3; j < 17; j += 2) {
      r = (r ^ p[j]) ^ ChainF(schedule, l);
      l = (l ^ p[j + 1]) ^ ChainF(schedule, r);
    }
    const uint32_t outL = r ^ p[17];
    r = l;
    l = outL;
    StoreBigEndian32(out + 8 * i, l);
    StoreBigEndian32(out + 8 * i + 4, r);
  }
  StoreBigEndian32(iv, l);
  StoreBigEndian32(iv + 4, r);
}

}  // namespace

// The BMI1 compilation, and whether the processor has BMI1.
void BfCbcEncryptBmi(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks);
bool CpuHasBmi();

}  // namespace tessaro::blowfish_detail
