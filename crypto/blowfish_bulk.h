#pragma once
// Blowfish over many blocks: the fast paths the file passes use.
//
// The same bytes as calling the single-block operations of blowfish.h on each block in turn, with CBC
// chaining carried in `iv`: on return it holds the last ciphertext block, ready for the next call.
// Input and output may be the same memory (not partially overlapping). Blocks whose processing is
// independent (ECB, CBC decryption) run many at a time: byte-sliced with AVX-512 VBMI (128 blocks,
// S-box lookups by vpermb from the byte tables of the prepared key), with AVX2 gathers (32 blocks),
// or four interleaved in scalar code.

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish.h"

namespace tessaro {

// A schedule made ready for the bulk calls: a copy of it, its P words in the order of use of each
// direction, each P byte repeated across a word (the byte-sliced path xors them into byte planes), the
// S-boxes split into byte tables (table [box][j] holds byte j, 0 the lowest, of every entry), and the
// P words and S-boxes of the serial CBC encryption as 64-bit words x | x << 40 (see
// blowfish_bulk.cpp). A pass prepares it once; it is wiped when it goes out of scope.
struct BlowfishBulkKey {
  BlowfishSchedule schedule;
  uint32_t order[2][18];      // [0] enciphering, [1] deciphering
  uint32_t pSplat[2][18][4];  // [direction][word][byte j] = byte j * 0x01010101
  alignas(64) uint8_t sboxBytes[4][4][256];
  uint64_t chainP[18];
  uint64_t chainS[4][256];

  BlowfishBulkKey() = default;
  BlowfishBulkKey(const BlowfishBulkKey&) = delete;
  BlowfishBulkKey& operator=(const BlowfishBulkKey&) = delete;
  ~BlowfishBulkKey();
};

void BfPrepareBulkKey(const BlowfishSchedule& schedule, BlowfishBulkKey& key);

// Which implementation the calls with independent blocks use. Best picks the fastest one the
// processor supports; the others exist so that tests and the benchmark can compare them. All give the
// same bytes.
enum class BfBulkPath { Best, Portable, Avx2Gather, Avx512Vbmi };

// Whether the processor can run `path` (Best and Portable always can).
bool BfBulkPathSupported(BfBulkPath path);

void BfEcbEncryptBlocks(const BlowfishBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path = BfBulkPath::Best);
void BfEcbDecryptBlocks(const BlowfishBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path = BfBulkPath::Best);
// out[i] = E(in[i] ^ out[i-1]), out[-1] = iv. One chain: always serial.
void BfCbcEncryptBlocks(const BlowfishBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks);
// out[i] = D(in[i]) ^ in[i-1], in[-1] = iv.
void BfCbcDecryptBlocks(const BlowfishBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path = BfBulkPath::Best);

// The same, preparing the key on every call: for a single buffer.
void BfEcbEncryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path = BfBulkPath::Best);
void BfEcbDecryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path = BfBulkPath::Best);
void BfCbcEncryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                        size_t blocks);
void BfCbcDecryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path = BfBulkPath::Best);

}  // namespace tessaro
