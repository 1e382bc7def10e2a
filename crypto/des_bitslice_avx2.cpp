// Bitsliced DES with AVX2: 256 blocks at once, for processors without AVX-512. The same layout as
// the AVX-512 path (des_bitslice_layout.h); without vpternlog, each three-input leaf is a selection on
// x0 between two functions of x1 and x2, and the compiler shares the common subexpressions.
//
// Only the functions after the target pragma use AVX2; the dispatcher calls them only when the
// processor has it. Everything included is included before the pragma so that no shared inline code
// is compiled for AVX2.

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crypto/des_bitslice.h"
#include "crypto/des_bitslice_layout.h"

#pragma GCC push_options
#pragma GCC target("avx2")

namespace tessaro::des_detail {
namespace {

using Vec = __m256i;

inline Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
inline Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
inline Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
inline Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }  // ~a & b
inline Vec Ones() { return _mm256_set1_epi32(-1); }
inline Vec Not(Vec a) { return Xor(a, Ones()); }

// select ? whenSet : whenClear
inline Vec Select(Vec select, Vec whenSet, Vec whenClear) {
  return Xor(whenClear, And(Xor(whenClear, whenSet), select));
}

// A function of two inputs by its truth table (bit 2 a + b).
template <int kTable>
inline Vec TwoInput(Vec a, Vec b) {
  if constexpr (kTable == 0x0) return _mm256_setzero_si256();
  if constexpr (kTable == 0x1) return Not(Or(a, b));
  if constexpr (kTable == 0x2) return AndNot(a, b);
  if constexpr (kTable == 0x3) return Not(a);
  if constexpr (kTable == 0x4) return AndNot(b, a);
  if constexpr (kTable == 0x5) return Not(b);
  if constexpr (kTable == 0x6) return Xor(a, b);
  if constexpr (kTable == 0x7) return Not(And(a, b));
  if constexpr (kTable == 0x8) return And(a, b);
  if constexpr (kTable == 0x9) return Not(Xor(a, b));
  if constexpr (kTable == 0xA) return b;
  if constexpr (kTable == 0xB) return Not(AndNot(b, a));
  if constexpr (kTable == 0xC) return a;
  if constexpr (kTable == 0xD) return Not(AndNot(a, b));
  if constexpr (kTable == 0xE) return Or(a, b);
  if constexpr (kTable == 0xF) return Ones();
}

// A function of three inputs by its truth table (bit 4 x0 + 2 x1 + x2), split on x0.
template <int kTable>
inline Vec ThreeInput(Vec x0, Vec x1, Vec x2) {
  constexpr int kLow = kTable & 15, kHigh = kTable >> 4;
  if constexpr (kLow == kHigh) {
    return TwoInput<kLow>(x1, x2);
  } else if constexpr (kLow == 0) {
    return And(x0, TwoInput<kHigh>(x1, x2));
  } else if constexpr (kHigh == 0) {
    return AndNot(x0, TwoInput<kLow>(x1, x2));
  } else if constexpr (kHigh == 15) {
    return Or(x0, TwoInput<kLow>(x1, x2));
  } else if constexpr ((kLow ^ kHigh) == 15) {
    return Xor(x0, TwoInput<kLow>(x1, x2));
  } else {
    return Select(x0, TwoInput<kHigh>(x1, x2), TwoInput<kLow>(x1, x2));
  }
}

template <int kBox, int kOut>
inline Vec SboxBit(const Vec (&x)[6]) {
  constexpr const auto& table = kBitsliceLayout.leaf[kBox][kOut];
  const Vec f0 = ThreeInput<table[0]>(x[0], x[1], x[2]);
  const Vec f1 = ThreeInput<table[1]>(x[0], x[1], x[2]);
  const Vec f2 = ThreeInput<table[2]>(x[0], x[1], x[2]);
  const Vec f3 = ThreeInput<table[3]>(x[0], x[1], x[2]);
  const Vec f4 = ThreeInput<table[4]>(x[0], x[1], x[2]);
  const Vec f5 = ThreeInput<table[5]>(x[0], x[1], x[2]);
  const Vec f6 = ThreeInput<table[6]>(x[0], x[1], x[2]);
  const Vec f7 = ThreeInput<table[7]>(x[0], x[1], x[2]);
  const Vec g0 = Select(x[3], f1, f0);
  const Vec g1 = Select(x[3], f3, f2);
  const Vec g2 = Select(x[3], f5, f4);
  const Vec g3 = Select(x[3], f7, f6);
  return Select(x[5], Select(x[4], g3, g2), Select(x[4], g1, g0));
}

// One S-box of a round: reads the half at kRead (0 left, 32 right), xors into the other half.
template <int kBox, int kRead>
inline void SboxStep(Vec* v, const uint32_t* keyMask) {
  constexpr int kWrite = 32 - kRead;
  constexpr const auto& layout = kBitsliceLayout;
  Vec x[6];
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) {
    x[k] = Xor(v[layout.stateVector[kRead + layout.expansion[6 * kBox + k]]],
               _mm256_set1_epi32(int(keyMask[6 * kBox + k])));
  }
  Vec* out0 = &v[layout.stateVector[kWrite + layout.permutation[4 * kBox]]];
  Vec* out1 = &v[layout.stateVector[kWrite + layout.permutation[4 * kBox + 1]]];
  Vec* out2 = &v[layout.stateVector[kWrite + layout.permutation[4 * kBox + 2]]];
  Vec* out3 = &v[layout.stateVector[kWrite + layout.permutation[4 * kBox + 3]]];
  *out0 = Xor(*out0, SboxBit<kBox, 0>(x));
  *out1 = Xor(*out1, SboxBit<kBox, 1>(x));
  *out2 = Xor(*out2, SboxBit<kBox, 2>(x));
  *out3 = Xor(*out3, SboxBit<kBox, 3>(x));
}

template <int kRead>
void Round(Vec* v, const uint32_t* keyMask) {
  SboxStep<0, kRead>(v, keyMask);
  SboxStep<1, kRead>(v, keyMask);
  SboxStep<2, kRead>(v, keyMask);
  SboxStep<3, kRead>(v, keyMask);
  SboxStep<4, kRead>(v, keyMask);
  SboxStep<5, kRead>(v, keyMask);
  SboxStep<6, kRead>(v, keyMask);
  SboxStep<7, kRead>(v, keyMask);
}

// One stage of the 64 x 64 bit transposition, on four independent matrices (one per 64-bit lane).
template <int kShift>
inline void TransposeStage(Vec* a, uint64_t mask) {
  const Vec m = _mm256_set1_epi64x(int64_t(mask));
  for (int k = 0; k < 64; k = ((k | kShift) + 1) & ~kShift) {
    const Vec t = And(Xor(_mm256_srli_epi64(a[k], kShift), a[k | kShift]), m);
    a[k | kShift] = Xor(a[k | kShift], t);
    a[k] = Xor(a[k], _mm256_slli_epi64(t, kShift));
  }
}

inline void Transpose(Vec* a) {
  TransposeStage<32>(a, kTransposeMask[0]);
  TransposeStage<16>(a, kTransposeMask[1]);
  TransposeStage<8>(a, kTransposeMask[2]);
  TransposeStage<4>(a, kTransposeMask[3]);
  TransposeStage<2>(a, kTransposeMask[4]);
  TransposeStage<1>(a, kTransposeMask[5]);
}

}  // namespace

void DesBitsliceAvx2(const uint32_t* masks, int rounds, const uint8_t* in, uint8_t* out) {
  // Vector j, lane k holds block 4 j + k; after the transposition vector p holds bit p of every block.
  Vec v[64];
  for (int j = 0; j < 64; ++j) v[j] = _mm256_loadu_si256(reinterpret_cast<const Vec*>(in + 32 * j));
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
      const Vec t = v[kBitsliceLayout.stateVector[i]];
      v[kBitsliceLayout.stateVector[i]] = v[kBitsliceLayout.stateVector[32 + i]];
      v[kBitsliceLayout.stateVector[32 + i]] = t;
    }
  }
  Transpose(v);
  for (int j = 0; j < 64; ++j) _mm256_storeu_si256(reinterpret_cast<Vec*>(out + 32 * j), v[j]);
}

}  // namespace tessaro::des_detail

#pragma GCC pop_options

#endif  // x86
