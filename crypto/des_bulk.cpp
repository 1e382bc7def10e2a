// DES over many blocks: the portable interleaved path, the dispatch to the bitsliced paths, and CBC
// chaining around them.

#include "crypto/des_bulk.h"

#include <cstring>

#include "crypto/byte_order.h"
#include "crypto/des_bitslice.h"
#include "crypto/des_round.h"
#include "platform/secure_wipe.h"

namespace tessaro {

using des_detail::FinalPermutation;
using des_detail::InitialPermutation;
using des_detail::RoundFunction;

DesCascade DesEncryptCascade(const DesKeySchedule& k1) { return {{&k1}, {false}, 1}; }
DesCascade DesDecryptCascade(const DesKeySchedule& k1) { return {{&k1}, {true}, 1}; }

DesCascade Des3EdeEncryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2) {
  return {{&k1, &k2, &k1}, {false, true, false}, 3};
}
DesCascade Des3EdeDecryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2) {
  return {{&k1, &k2, &k1}, {true, false, true}, 3};
}
DesCascade Des3EeeEncryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2, const DesKeySchedule& k3) {
  return {{&k1, &k2, &k3}, {false, false, false}, 3};
}
DesCascade Des3EeeDecryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2, const DesKeySchedule& k3) {
  return {{&k3, &k2, &k1}, {true, true, true}, 3};
}
DesCascade Des2LegacyDecryptCascade(const DesKeySchedule& k1, const DesKeySchedule& k2) {
  return {{&k2, &k1}, {true, true}, 2};
}

DesBulkKey::~DesBulkKey() { SecureWipe(this, sizeof *this); }

void DesPrepareBulkKey(const DesCascade& cascade, DesBulkKey& key) {
  // A deciphering step's keys are reversed, so that every path runs plain forward rounds.
  for (int step = 0; step < cascade.steps; ++step) {
    const uint32_t* source = cascade.key[step]->roundKey;
    for (int round = 0; round < 16; ++round) {
      const int from = cascade.decrypt[step] ? 15 - round : round;
      key.roundKey[32 * step + 2 * round] = source[2 * from];
      key.roundKey[32 * step + 2 * round + 1] = source[2 * from + 1];
    }
  }
  key.rounds = 16 * cascade.steps;
  des_detail::MakeBitsliceKeyMasks(key.roundKey, key.rounds, key.keyMask);
}

namespace {

// All rounds of the cascade on N blocks at once, between the permutations: independent blocks
// interleaved so that their table lookups overlap.
template <int N>
inline void CascadeRounds(uint32_t (&l)[N], uint32_t (&r)[N], const DesBulkKey& keys) {
  for (int base = 0; base < 2 * keys.rounds; base += 32) {
    const uint32_t* rk = keys.roundKey + base;
    for (int i = 0; i < 32; i += 4) {
#pragma GCC unroll 4
      for (int n = 0; n < N; ++n) l[n] ^= RoundFunction(r[n], rk[i], rk[i + 1]);
#pragma GCC unroll 4
      for (int n = 0; n < N; ++n) r[n] ^= RoundFunction(l[n], rk[i + 2], rk[i + 3]);
    }
    for (int n = 0; n < N; ++n) {
      const uint32_t t = l[n];
      l[n] = r[n];
      r[n] = t;
    }
  }
}

template <int N>
inline void CascadeLanes(uint32_t (&l)[N], uint32_t (&r)[N], const DesBulkKey& keys) {
  for (int n = 0; n < N; ++n) InitialPermutation(l[n], r[n]);
  CascadeRounds<N>(l, r, keys);
  for (int n = 0; n < N; ++n) FinalPermutation(l[n], r[n]);
}

// ECB on N blocks; `chain`, when given, is xored into the outputs (CBC decryption) and holds N blocks.
template <int N>
inline void BlocksLanes(const DesBulkKey& keys, const uint8_t* in, uint8_t* out, const uint8_t* chain) {
  uint32_t l[N], r[N];
  for (int n = 0; n < N; ++n) {
    l[n] = LoadBigEndian32(in + 8 * n);
    r[n] = LoadBigEndian32(in + 8 * n + 4);
  }
  CascadeLanes<N>(l, r, keys);
  for (int n = 0; n < N; ++n) {
    if (chain != nullptr) {
      l[n] ^= LoadBigEndian32(chain + 8 * n);
      r[n] ^= LoadBigEndian32(chain + 8 * n + 4);
    }
    StoreBigEndian32(out + 8 * n, l[n]);
    StoreBigEndian32(out + 8 * n + 4, r[n]);
  }
}

constexpr int kLanes = 4;

void EcbPortable(const DesBulkKey& keys, const uint8_t* in, uint8_t* out, size_t blocks) {
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) BlocksLanes<kLanes>(keys, in + 8 * i, out + 8 * i, nullptr);
  for (; i < blocks; ++i) BlocksLanes<1>(keys, in + 8 * i, out + 8 * i, nullptr);
}

void CbcDecryptPortable(const DesBulkKey& keys, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  // The previous ciphertext blocks are copied before the output may overwrite them.
  uint8_t chain[8 * (kLanes + 1)];
  std::memcpy(chain, iv, 8);
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    std::memcpy(chain + 8, in + 8 * i, 8 * kLanes);
    BlocksLanes<kLanes>(keys, chain + 8, out + 8 * i, chain);
    std::memcpy(chain, chain + 8 * kLanes, 8);
  }
  for (; i < blocks; ++i) {
    std::memcpy(chain + 8, in + 8 * i, 8);
    BlocksLanes<1>(keys, chain + 8, out + 8 * i, chain);
    std::memcpy(chain, chain + 8, 8);
  }
  std::memcpy(iv, chain, 8);
}

// A bitsliced implementation and the number of blocks it runs per call.
struct BitslicePath {
  void (*run)(const uint32_t* masks, int rounds, const uint8_t* in, uint8_t* out);
  size_t batchBlocks;
};

constexpr size_t kLargestBatchBytes = 8 * des_detail::kAvx512BatchBlocks;

#if (defined(__x86_64__) || defined(__i386__)) && !defined(TESSARO_PORTABLE_CIPHERS)
constexpr BitslicePath kAvx512Path{des_detail::DesBitsliceAvx512, des_detail::kAvx512BatchBlocks};
constexpr BitslicePath kAvx2Path{des_detail::DesBitsliceAvx2, des_detail::kAvx2BatchBlocks};

bool CpuHasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
// Other processor families have only the portable path.
constexpr BitslicePath kAvx512Path{nullptr, 0};
constexpr BitslicePath kAvx2Path{nullptr, 0};
bool CpuHasAvx512() { return false; }
bool CpuHasAvx2() { return false; }
#endif

// The bitsliced path a call uses, or none: the one asked for when the processor has it, and for Best
// the widest one it has.
const BitslicePath* ChooseBitslice(DesBulkPath path) {
  switch (path) {
    case DesBulkPath::Best:
      if (CpuHasAvx512()) return &kAvx512Path;
      return CpuHasAvx2() ? &kAvx2Path : nullptr;
    case DesBulkPath::Avx512Bitslice: return CpuHasAvx512() ? &kAvx512Path : nullptr;
    case DesBulkPath::Avx2Bitslice: return CpuHasAvx2() ? &kAvx2Path : nullptr;
    case DesBulkPath::Portable: break;
  }
  return nullptr;
}

}  // namespace

void des_detail::MakeBitsliceKeyMasks(const uint32_t* roundKeys, int rounds, uint32_t* masks) {
  for (int round = 0; round < rounds; ++round) {
    for (int box = 0; box < 8; ++box) {
      // S-boxes 1, 3, 5, 7 are in the first key word, 2, 4, 6, 8 in the second, from the top byte down.
      const uint32_t word = roundKeys[2 * round + (box & 1)];
      const uint32_t group = (word >> (24 - 8 * (box / 2))) & 63;
      for (int bit = 0; bit < 6; ++bit) {
        masks[48 * round + 6 * box + bit] = 0u - ((group >> (5 - bit)) & 1);
      }
    }
  }
}

bool DesBulkPathSupported(DesBulkPath path) {
  switch (path) {
    case DesBulkPath::Avx512Bitslice: return CpuHasAvx512();
    case DesBulkPath::Avx2Bitslice: return CpuHasAvx2();
    case DesBulkPath::Best:
    case DesBulkPath::Portable: break;
  }
  return true;
}

void DesEcbBlocks(const DesBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks, DesBulkPath path) {
  const BitslicePath* bitslice = ChooseBitslice(path);
  if (bitslice != nullptr) {
    const size_t batchBytes = 8 * bitslice->batchBlocks;
    for (; blocks >= bitslice->batchBlocks; blocks -= bitslice->batchBlocks) {
      bitslice->run(key.keyMask, key.rounds, in, out);
      in += batchBytes;
      out += batchBytes;
    }
  }
  EcbPortable(key, in, out, blocks);
}

void DesCbcEncryptBlocks(const DesBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  // The permutations are linear, so the chaining happens after the initial permutation: the state
  // after the rounds is the permuted ciphertext block itself, and the permutations of each block stay
  // off the serial dependency chain.
  uint32_t l[1] = {LoadBigEndian32(iv)};
  uint32_t r[1] = {LoadBigEndian32(iv + 4)};
  InitialPermutation(l[0], r[0]);
  for (size_t i = 0; i < blocks; ++i) {
    uint32_t inL = LoadBigEndian32(in + 8 * i);
    uint32_t inR = LoadBigEndian32(in + 8 * i + 4);
    InitialPermutation(inL, inR);
    l[0] ^= inL;
    r[0] ^= inR;
    CascadeRounds<1>(l, r, key);
    uint32_t outL = l[0], outR = r[0];
    FinalPermutation(outL, outR);
    StoreBigEndian32(out + 8 * i, outL);
    StoreBigEndian32(out + 8 * i + 4, outR);
  }
  FinalPermutation(l[0], r[0]);
  StoreBigEndian32(iv, l[0]);
  StoreBigEndian32(iv + 4, r[0]);
}

void DesCbcDecryptBlocks(const DesBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                         DesBulkPath path) {
  const BitslicePath* bitslice = ChooseBitslice(path);
  if (bitslice != nullptr && blocks >= bitslice->batchBlocks) {
    const size_t batchBytes = 8 * bitslice->batchBlocks;
    alignas(64) uint8_t previous[kLargestBatchBytes];
    for (; blocks >= bitslice->batchBlocks; blocks -= bitslice->batchBlocks) {
      // previous = iv followed by all but the last ciphertext block, taken before `out` overwrites them.
      std::memcpy(previous, iv, 8);
      std::memcpy(previous + 8, in, batchBytes - 8);
      std::memcpy(iv, in + batchBytes - 8, 8);
      bitslice->run(key.keyMask, key.rounds, in, out);
      for (size_t b = 0; b < batchBytes; ++b) out[b] ^= previous[b];
      in += batchBytes;
      out += batchBytes;
    }
  }
  CbcDecryptPortable(key, iv, in, out, blocks);
}

void DesEcbBlocks(const DesCascade& cascade, const uint8_t* in, uint8_t* out, size_t blocks, DesBulkPath path) {
  DesBulkKey key;
  DesPrepareBulkKey(cascade, key);
  DesEcbBlocks(key, in, out, blocks, path);
}

void DesCbcEncryptBlocks(const DesCascade& cascade, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  DesBulkKey key;
  DesPrepareBulkKey(cascade, key);
  DesCbcEncryptBlocks(key, iv, in, out, blocks);
}

void DesCbcDecryptBlocks(const DesCascade& cascade, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                         DesBulkPath path) {
  DesBulkKey key;
  DesPrepareBulkKey(cascade, key);
  DesCbcDecryptBlocks(key, iv, in, out, blocks, path);
}

}  // namespace tessaro
