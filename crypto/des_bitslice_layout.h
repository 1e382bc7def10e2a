#pragma once
// Internal to the bitsliced DES paths: where each bit lives once the blocks are transposed, and the
// S-boxes as truth tables. Compile-time data only, so that the paths compiled for different
// instruction sets share no code.
//
// Blocks are loaded as little-endian 64-bit words and transposed so that vector p holds bit p of every
// block. Each S-box output bit, as a function of its six inputs x0..x5 (x0 the first), is split into
// eight three-input functions of x0, x1, x2 (one per value of x3, x4, x5), given as 8-bit truth tables
// in the ternary-logic order (x0 weight 4, x1 weight 2, x2 weight 1).

#include <cstdint>

#include "crypto/des_tables.h"

namespace tessaro::des_detail {

struct BitsliceLayout {
  // Vector holding bit i of the 64-bit state after the initial permutation (0-31 left, 32-63 right).
  // The final permutation is its inverse, so the output uses the same positions.
  uint8_t stateVector[64];
  // For S-box b, input bit k (first bit first): index into the half being read.
  uint8_t expansion[48];
  // For S-box b, output bit k (most significant first): index into the half being written.
  uint8_t permutation[32];
  // Truth tables of the leaf functions: [box][output bit][x3 + 2 x4 + 4 x5].
  uint8_t leaf[8][4][8];
};

// Bit of the little-endian 64-bit load of a block that holds DES bit n (1 to 64).
constexpr int BitsliceWordBit(int n) { return 8 * ((n - 1) / 8) + 7 - (n - 1) % 8; }

constexpr BitsliceLayout MakeBitsliceLayout() {
  BitsliceLayout layout{};
  for (int i = 0; i < 64; ++i) layout.stateVector[i] = uint8_t(BitsliceWordBit(des_tables::kIp[i]));
  for (int i = 0; i < 48; ++i) layout.expansion[i] = uint8_t(des_tables::kE[i] - 1);
  for (int i = 0; i < 32; ++i) layout.permutation[des_tables::kP[i] - 1] = uint8_t(i);
  for (int box = 0; box < 8; ++box) {
    for (int out = 0; out < 4; ++out) {
      for (int last = 0; last < 8; ++last) {
        uint8_t table = 0;
        for (int first = 0; first < 8; ++first) {
          const unsigned input = (unsigned(first) << 3) | ((last & 1) << 2) | (last & 2) | ((last >> 2) & 1);
          if ((des_tables::SboxOutput(box, input) >> (3 - out)) & 1) table |= uint8_t(1u << first);
        }
        layout.leaf[box][out][last] = table;
      }
    }
  }
  return layout;
}

inline constexpr BitsliceLayout kBitsliceLayout = MakeBitsliceLayout();

// Masks of the six stages of a 64 x 64 bit transposition, for shifts 32, 16, 8, 4, 2, 1.
inline constexpr uint64_t kTransposeMask[6] = {0x00000000FFFFFFFFull, 0x0000FFFF0000FFFFull, 0x00FF00FF00FF00FFull,
                                               0x0F0F0F0F0F0F0F0Full, 0x3333333333333333ull, 0x5555555555555555ull};

}  // namespace tessaro::des_detail
