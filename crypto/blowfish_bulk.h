#pragma once
// Blowfish over many blocks: the fast paths the file passes use.
//
// The same bytes as calling the single-block operations of blowfish.h on each block in turn, with CBC
// chaining carried in `iv`: on return it holds the last ciphertext block, ready for the next call.
// Input and output may be the same memory (not partially overlapping). Blocks whose processing is
// independent (ECB, CBC decryption) run several at a time, interleaved, so that their table lookups
// overlap. (The S-boxes depend on the key, so a bitsliced form does not exist; vector gathers are
// slower than the interleaved scalar loads.)

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish.h"

namespace tessaro {

void BfEcbEncryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks);
void BfEcbDecryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks);

// out[i] = E(in[i] ^ out[i-1]), out[-1] = iv.
void BfCbcEncryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                        size_t blocks);
// out[i] = D(in[i]) ^ in[i-1], in[-1] = iv.
void BfCbcDecryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                        size_t blocks);

}  // namespace tessaro
