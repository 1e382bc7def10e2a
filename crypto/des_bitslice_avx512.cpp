// Bitsliced DES with AVX-512: 512 blocks at once, one 512-bit vector per bit position.
//
// The blocks are transposed so that vector p holds bit p of every block; the permutations (initial,
// expansion, P, final) then cost nothing, being only a choice of which vector to read or write. Each
// S-box output bit is computed from its six inputs as eight three-input functions of the first three
// inputs (one vpternlog each, des_bitslice_layout.h) joined by a tree of selections on the last three.
//
// Only the functions after the target pragma use AVX-512; the dispatcher calls them only when the
// processor has it. Everything included is included before the pragma so that no shared inline
// code is compiled for AVX-512.

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crypto/des_bitslice.h"
#include "crypto/des_bitslice_layout.h"

namespace tessaro::des_detail {

#pragma GCC push_options
#pragma GCC target("avx512f")

namespace {

template <int kImm>
inline __m512i Ternary(__m512i a, __m512i b, __m512i c) {
  return _mm512_ternarylogic_epi32(a, b, c, kImm);
}

// select ? whenSet : whenClear
inline __m512i Select(__m512i select, __m512i whenSet, __m512i whenClear) {
  return Ternary<0xCA>(select, whenSet, whenClear);
}

template <int kBox, int kOut>
inline __m512i SboxBit(const __m512i (&x)[6]) {
  constexpr const auto& imm = kBitsliceLayout.leaf[kBox][kOut];
  const __m512i f0 = Ternary<imm[0]>(x[0], x[1], x[2]);
  const __m512i f1 = Ternary<imm[1]>(x[0], x[1], x[2]);
  const __m512i f2 = Ternary<imm[2]>(x[0], x[1], x[2]);
  const __m512i f3 = Ternary<imm[3]>(x[0], x[1], x[2]);
  const __m512i f4 = Ternary<imm[4]>(x[0], x[1], x[2]);
  const __m512i f5 = Ternary<imm[5]>(x[0], x[1], x[2]);
  const __m512i f6 = Ternary<imm[6]>(x[0], x[1], x[2]);
  const __m512i f7 = Ternary<imm[7]>(x[0], x[1], x[2]);
  const __m512i g0 = Select(x[3], f1, f0);
  const __m512i g1 = Select(x[3], f3, f2);
  const __m512i g2 = Select(x[3], f5, f4);
  const __m512i g3 = Select(x[3], f7, f6);
  return Select(x[5], Select(x[4], g3, g2), Select(x[4], g1, g0));
}

// One S-box of a round: reads the half at kRead (0 left, 32 right), xors into the other half.
template <int kBox, int kRead>
inline void SboxStep(__m512i* v, const uint32_t* keyMask) {
  constexpr int kWrite = 32 - kRead;
  __m512i x[6];
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) {
    x[k] = _mm512_xor_si512(v[kBitsliceLayout.stateVector[kRead + kBitsliceLayout.expansion[6 * kBox + k]]],
                            _mm512_set1_epi32(int(keyMask[6 * kBox + k])));
  }
  __m512i* out0 = &v[kBitsliceLayout.stateVector[kWrite + kBitsliceLayout.permutation[4 * kBox]]];
  __m512i* out1 = &v[kBitsliceLayout.stateVector[kWrite + kBitsliceLayout.permutation[4 * kBox + 1]]];
  __m512i* out2 = &v[kBitsliceLayout.stateVector[kWrite + kBitsliceLayout.permutation[4 * kBox + 2]]];
  __m512i* out3 = &v[kBitsliceLayout.stateVector[kWrite + kBitsliceLayout.permutation[4 * kBox + 3]]];
  *out0 = _mm512_xor_si512(*out0, SboxBit<kBox, 0>(x));
  *out1 = _mm512_xor_si512(*out1, SboxBit<kBox, 1>(x));
  *out2 = _mm512_xor_si512(*out2, SboxBit<kBox, 2>(x));
  *out3 = _mm512_xor_si512(*out3, SboxBit<kBox, 3>(x));
}

template <int kRead>
void Round(__m512i* v, const uint32_t* keyMask) {
  SboxStep<0, kRead>(v, keyMask);
  SboxStep<1, kRead>(v, keyMask);
  SboxStep<2, kRead>(v, keyMask);
  SboxStep<3, kRead>(v, keyMask);
  SboxStep<4, kRead>(v, keyMask);
  SboxStep<5, kRead>(v, keyMask);
  SboxStep<6, kRead>(v, keyMask);
  SboxStep<7, kRead>(v, keyMask);
}

// One stage of the 64 x 64 bit transposition, on eight independent matrices (one per 64-bit lane).
// Logical shifts of each 64-bit lane. (The zero-masking forms avoid a false "uninitialized" warning
// of GCC 12 on the plain intrinsics; with an all-ones mask they are the same instruction.)
template <int kShift>
inline __m512i ShiftRight(__m512i a) {
  return _mm512_maskz_srli_epi64(__mmask8(0xFF), a, kShift);
}
template <int kShift>
inline __m512i ShiftLeft(__m512i a) {
  return _mm512_maskz_slli_epi64(__mmask8(0xFF), a, kShift);
}

template <int kShift>
inline void TransposeStage(__m512i* a, uint64_t mask) {
  const __m512i m = _mm512_set1_epi64(int64_t(mask));
  for (int k = 0; k < 64; k = ((k | kShift) + 1) & ~kShift) {
    // t = ((a[k] >> shift) ^ a[k | shift]) & mask
    const __m512i t = Ternary<0x28>(ShiftRight<kShift>(a[k]), a[k | kShift], m);
    a[k | kShift] = _mm512_xor_si512(a[k | kShift], t);
    a[k] = _mm512_xor_si512(a[k], ShiftLeft<kShift>(t));
  }
}

// Vector p, lane k, bit j becomes bit p of lane k of vector j, and back (the transposition is its
// own inverse).
inline void Transpose(__m512i* a) {
  TransposeStage<32>(a, kTransposeMask[0]);
  TransposeStage<16>(a, kTransposeMask[1]);
  TransposeStage<8>(a, kTransposeMask[2]);
  TransposeStage<4>(a, kTransposeMask[3]);
  TransposeStage<2>(a, kTransposeMask[4]);
  TransposeStage<1>(a, kTransposeMask[5]);
}

}  // namespace

void DesBitsliceAvx512(const uint32_t* masks, int rounds, const uint8_t* in, uint8_t* out) {
  // Vector j, lane k holds block 8 j + k; after the transposition vector p holds bit p of every block.
  __m512i v[64];
  for (int j = 0; j < 64; ++j) v[j] = _mm512_loadu_si512(in + 64 * j);
  Transpose(v);
  for (int round = 0; round < rounds; ++round) {
    // Within a step the halves alternate; each further step starts with the halves exchanged.
    if (((round ^ (round >> 4)) & 1) == 0) {
      Round<32>(v, masks + 48 * round);
    } else {
      Round<0>(v, masks + 48 * round);
    }
  }
  // The final exchange of the halves: after an odd number of steps the right half comes first.
  if ((rounds / 16) % 2 == 1) {
    for (int i = 0; i < 32; ++i) {
      const __m512i t = v[kBitsliceLayout.stateVector[i]];
      v[kBitsliceLayout.stateVector[i]] = v[kBitsliceLayout.stateVector[32 + i]];
      v[kBitsliceLayout.stateVector[32 + i]] = t;
    }
  }
  Transpose(v);
  for (int j = 0; j < 64; ++j) _mm512_storeu_si512(out + 64 * j, v[j]);
}

#pragma GCC pop_options

}  // namespace tessaro::des_detail

#endif  // x86
