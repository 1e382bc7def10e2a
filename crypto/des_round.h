#pragma once
// Internal to the DES code: the table-driven round and the initial and final permutations.
//
// After the initial permutation both halves are kept rotated left by one bit. Then the expansion's
// six-bit groups for S-boxes 2, 4, 6, 8 sit in the low six bits of the four bytes of the half, and
// those for 1, 3, 5, 7 in the bytes of the half rotated right by four, so the round is eight table
// lookups of a combined S-box-and-P table whose entries are rotated the same way.

#include <bit>
#include <cstdint>

#include "crypto/des_tables.h"

namespace tessaro::des_detail {

// Indexed by a whole byte of the half: the two bits above the six-bit group are ignored (each value
// is repeated four times), which saves masking them off in the round.
struct alignas(64) SpTable {
  uint32_t entry[8][256];
};

constexpr SpTable MakeSpTable() {
  SpTable sp{};
  for (int box = 0; box < 8; ++box) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const unsigned input = byte & 63;
      // The S-box output fills bits 4 * box + 1 to 4 * box + 4 of the 32-bit half.
      const uint32_t sOut = uint32_t{des_tables::SboxOutput(box, input)} << (28 - 4 * box);
      uint32_t permuted = 0;
      for (int bit = 0; bit < 32; ++bit) {
        if ((sOut >> (32 - des_tables::kP[bit])) & 1) permuted |= 1u << (31 - bit);
      }
      sp.entry[box][byte] = std::rotl(permuted, 1);
    }
  }
  return sp;
}

inline constexpr SpTable kSp = MakeSpTable();

// f(R, K) for a rotated half; `ka` and `kb` are the round key words of DesKeySchedule.
inline uint32_t RoundFunction(uint32_t r, uint32_t ka, uint32_t kb) {
  const uint32_t a = std::rotr(r, 4) ^ ka;
  const uint32_t b = r ^ kb;
  const auto& t = kSp.entry;
  // A balanced tree of exclusive ors keeps the dependency chain of the round short.
  return ((t[0][a >> 24] ^ t[2][(a >> 16) & 0xff]) ^ (t[4][(a >> 8) & 0xff] ^ t[6][a & 0xff])) ^
         ((t[1][b >> 24] ^ t[3][(b >> 16) & 0xff]) ^ (t[5][(b >> 8) & 0xff] ^ t[7][b & 0xff]));
}

// Exchanges the bits of `a` selected by `mask << shift` with the bits of `b` selected by `mask`.
inline void SwapMove(uint32_t& a, uint32_t& b, int shift, uint32_t mask) {
  const uint32_t t = ((a >> shift) ^ b) & mask;
  b ^= t;
  a ^= t << shift;
}

// Initial permutation of the block halves (big-endian words), leaving both halves rotated left by one.
inline void InitialPermutation(uint32_t& l, uint32_t& r) {
  SwapMove(l, r, 4, 0x0f0f0f0f);
  SwapMove(l, r, 16, 0x0000ffff);
  SwapMove(r, l, 2, 0x33333333);
  SwapMove(r, l, 8, 0x00ff00ff);
  r = std::rotl(r, 1);
  const uint32_t t = (l ^ r) & 0xaaaaaaaa;
  l ^= t;
  r ^= t;
  l = std::rotl(l, 1);
}

// The exact inverse of InitialPermutation.
inline void FinalPermutation(uint32_t& l, uint32_t& r) {
  l = std::rotr(l, 1);
  const uint32_t t = (l ^ r) & 0xaaaaaaaa;
  l ^= t;
  r ^= t;
  r = std::rotr(r, 1);
  SwapMove(r, l, 8, 0x00ff00ff);
  SwapMove(r, l, 2, 0x33333333);
  SwapMove(l, r, 16, 0x0000ffff);
  SwapMove(l, r, 4, 0x0f0f0f0f);
}

// Sixteen rounds with the round keys in `rk` (32 words), forwards to encrypt or backwards to decrypt,
// followed by the exchange of the halves. Chained calls form Triple DES without the inner
// permutations, which cancel.
template <bool kBackwards>
inline void SixteenRounds(uint32_t& l, uint32_t& r, const uint32_t* rk) {
  for (int i = 0; i < 16; i += 2) {
    const int first = kBackwards ? 15 - i : i;
    const int second = kBackwards ? 14 - i : i + 1;
    l ^= RoundFunction(r, rk[2 * first], rk[2 * first + 1]);
    r ^= RoundFunction(l, rk[2 * second], rk[2 * second + 1]);
  }
  const uint32_t t = l;
  l = r;
  r = t;
}

}  // namespace tessaro::des_detail
