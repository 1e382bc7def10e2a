#pragma once
// DES and Triple DES over many blocks: the fast paths the file passes use.
//
// A DesCascade names one of the functions of des.h (one to three single-DES steps). The bulk calls
// give the same bytes as calling the single-block operation on each block in turn, with CBC chaining
// carried in `iv`: on return it holds the last ciphertext block, ready for the next call. Input and
// output may be the same memory (not partially overlapping). Blocks whose processing is independent
// (ECB, CBC decryption) run several at a time; on processors with AVX-512 or AVX2 they run bitsliced,
// 512 or 256 at once.

#include <cstddef>
#include <cstdint>

#include "crypto/des.h"

namespace tessaro {

// One to three DES steps applied in order, each enciphering or deciphering under one schedule.
// Holds pointers: the schedules must outlive it.
struct DesCascade {
  const DesKeySchedule* key[3];
  bool decrypt[3];
  int steps;
};

// E_K1 and D_K1.
DesCascade DesEncryptCascade(const DesKeySchedule& k1);
DesCascade DesDecryptCascade(const DesKeySchedule& k1);
// E_K1(D_K2(E_K1(x))) and its inverse.
DesCascade Des3EdeEncryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2);
DesCascade Des3EdeDecryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2);
// E_K3(E_K2(E_K1(x))) and its inverse D_K1(D_K2(D_K3(y))), also the legacy triple DES decryption.
DesCascade Des3EeeEncryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2, const DesKeySchedule& k3);
DesCascade Des3EeeDecryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2, const DesKeySchedule& k3);
// Legacy double DES decryption D_K1(D_K2(y)).
DesCascade Des2LegacyDecryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2);

// A cascade made ready for the bulk calls: its round keys in the order of use and the key masks of the
// bitsliced paths. A pass prepares it once instead of on every call. It holds copies of the key
// schedules (so they need not outlive it) and is wiped when it goes out of scope.
struct DesBulkKey {
  uint32_t roundKey[96];
  uint32_t keyMask[48 * 48];
  int rounds;

  DesBulkKey() = default;
  DesBulkKey(const DesBulkKey&) = delete;
  DesBulkKey& operator=(const DesBulkKey&) = delete;
  ~DesBulkKey();
};

void DesPrepareBulkKey(const DesCascade& cascade, DesBulkKey& key);

// Which implementation a bulk call uses. Best picks the fastest one the processor supports; the
// others exist so that tests and the benchmark can compare them. All give the same bytes.
enum class DesBulkPath { Best, Portable, Avx512Bitslice, Avx2Bitslice };

// Whether the processor can run `path` (Best and Portable always can).
bool DesBulkPathSupported(DesBulkPath path);

// ECB: out[i] = cascade(in[i]) for `blocks` blocks of 8 bytes.
void DesEcbBlocks(const DesBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks,
                  DesBulkPath path = DesBulkPath::Best);

// CBC encryption with an enciphering cascade: out[i] = cascade(in[i] ^ out[i-1]), out[-1] = iv.
void DesCbcEncryptBlocks(const DesBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks);

// CBC decryption with a deciphering cascade: out[i] = cascade(in[i]) ^ in[i-1], in[-1] = iv.
void DesCbcDecryptBlocks(const DesBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                         DesBulkPath path = DesBulkPath::Best);

// The same, preparing the cascade on every call: for a single large buffer.
void DesEcbBlocks(const DesCascade& cascade, const uint8_t* in, uint8_t* out, size_t blocks,
                  DesBulkPath path = DesBulkPath::Best);
void DesCbcEncryptBlocks(const DesCascade& cascade, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks);
void DesCbcDecryptBlocks(const DesCascade& cascade, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                         DesBulkPath path = DesBulkPath::Best);

}  // namespace tessaro
