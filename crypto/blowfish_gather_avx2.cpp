// Blowfish with AVX2 gathers: 32 blocks at once, as four groups of eight, each group's halves in two
// vectors of 32-bit words. Each S-box lookup is one vpgatherdd of eight words; the four groups are
// independent, so their gathers overlap.
//
// Only the functions after the target pragma use AVX2; the dispatcher calls them only when the
// processor has it. Everything included is included before the pragma so that no shared inline code
// is compiled for AVX2.

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish_vector.h"

namespace tessaro::blowfish_detail {

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

constexpr int kGroups = 4;

inline __m256i F(const int* s, __m256i x) {
  const __m256i byte = _mm256_set1_epi32(0xff);
  const __m256i a = _mm256_i32gather_epi32(s, _mm256_srli_epi32(x, 24), 4);
  const __m256i b = _mm256_i32gather_epi32(s + 256, _mm256_and_si256(_mm256_srli_epi32(x, 16), byte), 4);
  const __m256i c = _mm256_i32gather_epi32(s + 512, _mm256_and_si256(_mm256_srli_epi32(x, 8), byte), 4);
  const __m256i d = _mm256_i32gather_epi32(s + 768, _mm256_and_si256(x, byte), 4);
  return _mm256_add_epi32(_mm256_xor_si256(_mm256_add_epi32(a, b), c), d);
}

// Eight blocks from 64 bytes: big-endian words, the left halves in `l` and the right ones in `r`, both
// in the block order 0 1 4 5 2 3 6 7 (undone by Store).
inline void Load(const uint8_t* in, __m256i& l, __m256i& r) {
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                        11, 10, 9, 8, 15, 14, 13, 12);
  const __m256 a = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_loadu_si256((const __m256i*)in), swap));
  const __m256 b = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_loadu_si256((const __m256i*)(in + 32)), swap));
  l = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  r = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

inline void Store(uint8_t* out, __m256i l, __m256i r, const uint8_t* prev) {
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                        11, 10, 9, 8, 15, 14, 13, 12);
  __m256i a = _mm256_shuffle_epi8(_mm256_unpacklo_epi32(l, r), swap);
  __m256i b = _mm256_shuffle_epi8(_mm256_unpackhi_epi32(l, r), swap);
  if (prev != nullptr) {
    a = _mm256_xor_si256(a, _mm256_loadu_si256((const __m256i*)prev));
    b = _mm256_xor_si256(b, _mm256_loadu_si256((const __m256i*)(prev + 32)));
  }
  _mm256_storeu_si256((__m256i*)out, a);
  _mm256_storeu_si256((__m256i*)(out + 32), b);
}

}  // namespace

void BfGatherAvx2(const BlowfishBulkKey& key, bool decrypt, const uint8_t* in, uint8_t* out, const uint8_t* prev) {
  const uint32_t* p = key.order[decrypt ? 1 : 0];
  const int* s = reinterpret_cast<const int*>(key.schedule.s);
  __m256i l[kGroups], r[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    Load(in + 64 * g, l[g], r[g]);
    l[g] = _mm256_xor_si256(l[g], _mm256_set1_epi32(int(p[0])));
  }
  for (int i = 1; i < 17; i += 2) {
    const __m256i p1 = _mm256_set1_epi32(int(p[i])), p2 = _mm256_set1_epi32(int(p[i + 1]));
#pragma GCC unroll 4
    for (int g = 0; g < kGroups; ++g) r[g] = _mm256_xor_si256(_mm256_xor_si256(r[g], p1), F(s, l[g]));
#pragma GCC unroll 4
    for (int g = 0; g < kGroups; ++g) l[g] = _mm256_xor_si256(_mm256_xor_si256(l[g], p2), F(s, r[g]));
  }
  const __m256i last = _mm256_set1_epi32(int(p[17]));
  for (int g = 0; g < kGroups; ++g) {
    Store(out + 64 * g, _mm256_xor_si256(r[g], last), l[g], prev == nullptr ? nullptr : prev + 64 * g);
  }
}

#pragma GCC pop_options

}  // namespace tessaro::blowfish_detail

#endif
