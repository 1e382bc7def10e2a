#pragma once
// Internal to the Blowfish bulk code: the vector paths for independent blocks. Each call runs exactly
// one batch, enciphering or deciphering by `decrypt`; `prev`, when not null, holds one block per
// block of the batch and is xored into the outputs (CBC decryption). `in` may equal `out`; `prev`
// must not overlap `out`.

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish_bulk.h"

namespace tessaro::blowfish_detail {

// AVX-512 VBMI: two groups of 64 blocks, each held as eight byte planes.
inline constexpr size_t kByteSliceBatchBlocks = 128;
void BfByteSliceVbmi(const BlowfishBulkKey& key, bool decrypt, const uint8_t* in, uint8_t* out, const uint8_t* prev);

// AVX2: four groups of eight blocks, S-box lookups by vpgatherdd.
inline constexpr size_t kGatherBatchBlocks = 32;
void BfGatherAvx2(const BlowfishBulkKey& key, bool decrypt, const uint8_t* in, uint8_t* out, const uint8_t* prev);

inline constexpr size_t kLargestBatchBlocks = kByteSliceBatchBlocks;

}  // namespace tessaro::blowfish_detail
