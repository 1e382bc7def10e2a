#pragma once
// Internal to the Blowfish code: the rounds on one or several interleaved blocks.

#include <cstdint>

#include "crypto/blowfish.h"

namespace tessaro::blowfish_detail {

inline uint32_t F(const BlowfishSchedule& k, uint32_t x) {
  return ((k.s[0][x >> 24] + k.s[1][(x >> 16) & 0xff]) ^ k.s[2][(x >> 8) & 0xff]) + k.s[3][x & 0xff];
}

// Enciphers N blocks given as halves; the result is left in (l, r) in output order. The next P word
// is folded into the other half before F is ready, keeping it off the dependency chain.
template <int N>
inline void EncryptLanes(const BlowfishSchedule& k, uint32_t (&l)[N], uint32_t (&r)[N]) {
  for (int n = 0; n < N; ++n) l[n] ^= k.p[0];
  for (int i = 1; i < 17; i += 2) {
#pragma GCC unroll 8
    for (int n = 0; n < N; ++n) r[n] = (r[n] ^ k.p[i]) ^ F(k, l[n]);
#pragma GCC unroll 8
    for (int n = 0; n < N; ++n) l[n] = (l[n] ^ k.p[i + 1]) ^ F(k, r[n]);
  }
  for (int n = 0; n < N; ++n) {
    const uint32_t t = l[n];
    l[n] = r[n] ^ k.p[17];
    r[n] = t;
  }
}

template <int N>
inline void DecryptLanes(const BlowfishSchedule& k, uint32_t (&l)[N], uint32_t (&r)[N]) {
  for (int n = 0; n < N; ++n) l[n] ^= k.p[17];
  for (int i = 16; i > 0; i -= 2) {
#pragma GCC unroll 8
    for (int n = 0; n < N; ++n) r[n] = (r[n] ^ k.p[i]) ^ F(k, l[n]);
#pragma GCC unroll 8
    for (int n = 0; n < N; ++n) l[n] = (l[n] ^ k.p[i - 1]) ^ F(k, r[n]);
  }
  for (int n = 0; n < N; ++n) {
    const uint32_t t = l[n];
    l[n] = r[n] ^ k.p[0];
    r[n] = t;
  }
}

}  // namespace tessaro::blowfish_detail
