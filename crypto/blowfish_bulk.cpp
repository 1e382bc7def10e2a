// Blowfish over many blocks: the portable interleaved path, the dispatch to the vector paths, and CBC
// chaining around them.

#include "crypto/blowfish_bulk.h"

#include <cstring>

#include "crypto/blowfish_round.h"
#include "crypto/blowfish_vector.h"
#include "crypto/byte_order.h"
#include "platform/secure_wipe.h"

namespace tessaro {

using blowfish_detail::DecryptLanes;
using blowfish_detail::EncryptLanes;

BlowfishBulkKey::~BlowfishBulkKey() { SecureWipe(this, sizeof *this); }

namespace {

// Serial CBC encryption is one chain of 16 rounds per block, each an S-box lookup on every byte of a
// half, three operations joining them and an xor. Taking a byte out of a 32-bit word costs one
// instruction for bits 0-7 and 8-15 (movzx, also from the high-byte register) and bits 24-31 (shift),
// but two for bits 16-23, and that lookup then starts a cycle late. So the chain carries each half
// x as the 64-bit word x | x << 40, whose top byte is byte 2 of x: every index takes one instruction.
// The S-box entries and P words have the same form; the additions carry at most two bits into the
// gap at bits 32-39, which never reach the copy above it, so both copies stay exact.
inline uint64_t Doubled(uint32_t x) { return uint64_t{x} | (uint64_t{x} << 40); }

inline uint64_t ChainF(const BlowfishBulkKey& k, uint64_t x) {
  const uint64_t a = uint32_t(x) >> 24, b = x >> 56, c = (x >> 8) & 0xff, d = x & 0xff;
  return ((k.chainS[0][a] + k.chainS[1][b]) ^ k.chainS[2][c]) + k.chainS[3][d];
}

// The input block and the outer P words are combined before the chaining value arrives, and each xor
// is written in the order that keeps it off the chain (the crypto sources are built without
// reassociation).
void CbcEncryptSerial(const BlowfishBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  const uint64_t* p = key.chainP;
  uint64_t l = Doubled(LoadBigEndian32(iv));
  uint64_t r = Doubled(LoadBigEndian32(iv + 4));
  for (size_t i = 0; i < blocks; ++i) {
    const uint64_t inL = Doubled(LoadBigEndian32(in + 8 * i)) ^ p[0];
    const uint64_t inR = Doubled(LoadBigEndian32(in + 8 * i + 4)) ^ p[1];
    l ^= inL;
    r = (r ^ inR) ^ ChainF(key, l);
    l = (l ^ p[2]) ^ ChainF(key, r);
    for (int j = 3; j < 17; j += 2) {
      r = (r ^ p[j]) ^ ChainF(key, l);
      l = (l ^ p[j + 1]) ^ ChainF(key, r);
    }
    const uint64_t outL = r ^ p[17];
    r = l;
    l = outL;
    StoreBigEndian32(out + 8 * i, uint32_t(l));
    StoreBigEndian32(out + 8 * i + 4, uint32_t(r));
  }
  StoreBigEndian32(iv, uint32_t(l));
  StoreBigEndian32(iv + 4, uint32_t(r));
}

}  // namespace

void BfPrepareBulkKey(const BlowfishSchedule& schedule, BlowfishBulkKey& key) {
  key.schedule = schedule;
  for (int i = 0; i < 18; ++i) {
    key.order[0][i] = schedule.p[i];
    key.order[1][i] = schedule.p[17 - i];
  }
  for (int direction = 0; direction < 2; ++direction) {
    for (int i = 0; i < 18; ++i) {
      for (int j = 0; j < 4; ++j)
        key.pSplat[direction][i][j] = ((key.order[direction][i] >> (8 * j)) & 0xff) * 0x01010101u;
    }
  }
  for (int box = 0; box < 4; ++box) {
    for (int j = 0; j < 4; ++j) {
      for (int x = 0; x < 256; ++x) key.sboxBytes[box][j][x] = uint8_t(schedule.s[box][x] >> (8 * j));
    }
    for (int x = 0; x < 256; ++x) key.chainS[box][x] = Doubled(schedule.s[box][x]);
  }
  for (int i = 0; i < 18; ++i) key.chainP[i] = Doubled(schedule.p[i]);
}

namespace {

constexpr int kLanes = 4;

// N blocks; `chain`, when given, is xored into the outputs (CBC decryption) and holds N blocks.
template <int N, bool kDecrypt>
inline void BlocksLanes(const BlowfishSchedule& k, const uint8_t* in, uint8_t* out, const uint8_t* chain) {
  uint32_t l[N], r[N];
  for (int n = 0; n < N; ++n) {
    l[n] = LoadBigEndian32(in + 8 * n);
    r[n] = LoadBigEndian32(in + 8 * n + 4);
  }
  if (kDecrypt) {
    DecryptLanes<N>(k, l, r);
  } else {
    EncryptLanes<N>(k, l, r);
  }
  for (int n = 0; n < N; ++n) {
    if (chain != nullptr) {
      l[n] ^= LoadBigEndian32(chain + 8 * n);
      r[n] ^= LoadBigEndian32(chain + 8 * n + 4);
    }
    StoreBigEndian32(out + 8 * n, l[n]);
    StoreBigEndian32(out + 8 * n + 4, r[n]);
  }
}

template <bool kDecrypt>
void EcbPortable(const BlowfishSchedule& k, const uint8_t* in, uint8_t* out, size_t blocks) {
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) BlocksLanes<kLanes, kDecrypt>(k, in + 8 * i, out + 8 * i, nullptr);
  for (; i < blocks; ++i) BlocksLanes<1, kDecrypt>(k, in + 8 * i, out + 8 * i, nullptr);
}

void CbcDecryptPortable(const BlowfishSchedule& k, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  // The previous ciphertext blocks are copied before the output may overwrite them.
  uint8_t chain[8 * (kLanes + 1)];
  std::memcpy(chain, iv, 8);
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    std::memcpy(chain + 8, in + 8 * i, 8 * kLanes);
    BlocksLanes<kLanes, true>(k, chain + 8, out + 8 * i, chain);
    std::memcpy(chain, chain + 8 * kLanes, 8);
  }
  for (; i < blocks; ++i) {
    std::memcpy(chain + 8, in + 8 * i, 8);
    BlocksLanes<1, true>(k, chain + 8, out + 8 * i, chain);
    std::memcpy(chain, chain + 8, 8);
  }
  std::memcpy(iv, chain, 8);
}

// A vector implementation and the number of blocks it runs per call.
struct VectorPath {
  void (*run)(const BlowfishBulkKey& key, bool decrypt, const uint8_t* in, uint8_t* out, const uint8_t* prev);
  size_t batchBlocks;
};

#if (defined(__x86_64__) || defined(__i386__)) && !defined(TESSARO_PORTABLE_CIPHERS)
constexpr VectorPath kByteSlicePath{blowfish_detail::BfByteSliceVbmi, blowfish_detail::kByteSliceBatchBlocks};
constexpr VectorPath kGatherPath{blowfish_detail::BfGatherAvx2, blowfish_detail::kGatherBatchBlocks};

bool CpuHasVbmi() {
  static const bool has =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
// Other processor families have only the portable path.
constexpr VectorPath kByteSlicePath{nullptr, 0};
constexpr VectorPath kGatherPath{nullptr, 0};
bool CpuHasVbmi() { return false; }
bool CpuHasAvx2() { return false; }
#endif

// The vector path a call uses, or none: the one asked for when the processor has it, and for Best the
// fastest one it has.
const VectorPath* ChooseVector(BfBulkPath path) {
  switch (path) {
    case BfBulkPath::Best:
      if (CpuHasVbmi()) return &kByteSlicePath;
      return CpuHasAvx2() ? &kGatherPath : nullptr;
    case BfBulkPath::Avx512Vbmi: return CpuHasVbmi() ? &kByteSlicePath : nullptr;
    case BfBulkPath::Avx2Gather: return CpuHasAvx2() ? &kGatherPath : nullptr;
    case BfBulkPath::Portable: break;
  }
  return nullptr;
}

template <bool kDecrypt>
void Ecb(const BlowfishBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks, BfBulkPath path) {
  const VectorPath* vector = ChooseVector(path);
  if (vector != nullptr) {
    const size_t batchBytes = 8 * vector->batchBlocks;
    for (; blocks >= vector->batchBlocks; blocks -= vector->batchBlocks) {
      vector->run(key, kDecrypt, in, out, nullptr);
      in += batchBytes;
      out += batchBytes;
    }
  }
  EcbPortable<kDecrypt>(key.schedule, in, out, blocks);
}

// Whether a call on a bare schedule would use a vector path at all, and so needs a prepared key.
bool WorthPreparing(BfBulkPath path, size_t blocks) {
  const VectorPath* vector = ChooseVector(path);
  return vector != nullptr && blocks >= vector->batchBlocks;
}

}  // namespace

bool BfBulkPathSupported(BfBulkPath path) {
  switch (path) {
    case BfBulkPath::Avx512Vbmi: return CpuHasVbmi();
    case BfBulkPath::Avx2Gather: return CpuHasAvx2();
    case BfBulkPath::Best:
    case BfBulkPath::Portable: break;
  }
  return true;
}

void BfEcbEncryptBlocks(const BlowfishBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks, BfBulkPath path) {
  Ecb<false>(key, in, out, blocks, path);
}

void BfEcbDecryptBlocks(const BlowfishBulkKey& key, const uint8_t* in, uint8_t* out, size_t blocks, BfBulkPath path) {
  Ecb<true>(key, in, out, blocks, path);
}

void BfCbcEncryptBlocks(const BlowfishBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  CbcEncryptSerial(key, iv, in, out, blocks);
}

void BfCbcDecryptBlocks(const BlowfishBulkKey& key, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path) {
  const VectorPath* vector = ChooseVector(path);
  if (vector != nullptr && blocks >= vector->batchBlocks) {
    const size_t batchBytes = 8 * vector->batchBlocks;
    alignas(64) uint8_t previous[8 * blowfish_detail::kLargestBatchBlocks];
    for (; blocks >= vector->batchBlocks; blocks -= vector->batchBlocks) {
      // previous = iv followed by all but the last ciphertext block, taken before `out` overwrites them.
      std::memcpy(previous, iv, 8);
      std::memcpy(previous + 8, in, batchBytes - 8);
      std::memcpy(iv, in + batchBytes - 8, 8);
      vector->run(key, true, in, out, previous);
      in += batchBytes;
      out += batchBytes;
    }
  }
  CbcDecryptPortable(key.schedule, iv, in, out, blocks);
}

void BfEcbEncryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path) {
  if (!WorthPreparing(path, blocks)) return EcbPortable<false>(schedule, in, out, blocks);
  BlowfishBulkKey key;
  BfPrepareBulkKey(schedule, key);
  Ecb<false>(key, in, out, blocks, path);
}

void BfEcbDecryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path) {
  if (!WorthPreparing(path, blocks)) return EcbPortable<true>(schedule, in, out, blocks);
  BlowfishBulkKey key;
  BfPrepareBulkKey(schedule, key);
  Ecb<true>(key, in, out, blocks, path);
}

void BfCbcEncryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                        size_t blocks) {
  if (blocks == 0) return;
  BlowfishBulkKey key;
  BfPrepareBulkKey(schedule, key);
  CbcEncryptSerial(key, iv, in, out, blocks);
}

void BfCbcDecryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks,
                        BfBulkPath path) {
  if (!WorthPreparing(path, blocks)) return CbcDecryptPortable(schedule, iv, in, out, blocks);
  BlowfishBulkKey key;
  BfPrepareBulkKey(schedule, key);
  BfCbcDecryptBlocks(key, iv, in, out, blocks, path);
}

}  // namespace tessaro
