#pragma once
// Internal to the DES bulk code: the bitsliced paths. Each call runs a whole batch of blocks.

#include <cstddef>
#include <cstdint>

namespace tessaro::des_detail {

// One word per round-key bit, all ones where the bit is set: 48 per round, in the order of the
// S-box inputs. `roundKeys` holds two words per round as in DesKeySchedule, in the order of use.
void MakeBitsliceKeyMasks(const uint32_t* roundKeys, int rounds, uint32_t* masks);

// Run `rounds` rounds (a multiple of 16, as a cascade of DES steps) over exactly one batch, including
// the initial and final permutations. `in` may equal `out`.
inline constexpr size_t kAvx512BatchBlocks = 512;
void DesBitsliceAvx512(const uint32_t* masks, int rounds, const uint8_t* in, uint8_t* out);

inline constexpr size_t kAvx2BatchBlocks = 256;
void DesBitsliceAvx2(const uint32_t* masks, int rounds, const uint8_t* in, uint8_t* out);

}  // namespace tessaro::des_detail
