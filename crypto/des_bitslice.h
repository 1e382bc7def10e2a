#pragma once
// Internal to the DES bulk code: the bitsliced path, 512 blocks per call.

#include <cstddef>
#include <cstdint>

namespace tessaro::des_detail {

inline constexpr size_t kBitsliceBlocks = 512;
inline constexpr size_t kBitsliceBytes = kBitsliceBlocks * 8;

// One word per round-key bit, all ones where the bit is set: 48 per round, in the order of the
// S-box inputs. `roundKeys` holds two words per round as in DesKeySchedule, in the order of use.
void MakeBitsliceKeyMasks(const uint32_t* roundKeys, int rounds, uint32_t* masks);

// True when the processor and the operating system support the AVX-512 foundation instructions.
bool CpuHasAvx512();

// Runs `rounds` rounds (a multiple of 16, as a cascade of DES steps) over exactly 512 blocks,
// including the initial and final permutations. `in` may equal `out`.
void DesBitslice512Avx512(const uint32_t* masks, int rounds, const uint8_t* in, uint8_t* out);

}  // namespace tessaro::des_detail
