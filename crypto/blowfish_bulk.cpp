// Blowfish over many blocks: independent blocks interleaved, CBC chaining around them.

#include "crypto/blowfish_bulk.h"

#include <cstring>

#include "crypto/blowfish_cbc_serial.h"
#include "crypto/blowfish_round.h"
#include "crypto/byte_order.h"

namespace tessaro {

bool blowfish_detail::CpuHasBmi() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("bmi");
#else
  return false;
#endif
}

using blowfish_detail::DecryptLanes;
using blowfish_detail::EncryptLanes;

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
void Ecb(const BlowfishSchedule& k, const uint8_t* in, uint8_t* out, size_t blocks) {
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) BlocksLanes<kLanes, kDecrypt>(k, in + 8 * i, out + 8 * i, nullptr);
  for (; i < blocks; ++i) BlocksLanes<1, kDecrypt>(k, in + 8 * i, out + 8 * i, nullptr);
}

}  // namespace

void BfEcbEncryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks) {
  Ecb<false>(schedule, in, out, blocks);
}

void BfEcbDecryptBlocks(const BlowfishSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blocks) {
  Ecb<true>(schedule, in, out, blocks);
}

void BfCbcEncryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                        size_t blocks) {
  static const bool bmi = blowfish_detail::CpuHasBmi();
  if (bmi) {
    blowfish_detail::BfCbcEncryptBmi(schedule, iv, in, out, blocks);
  } else {
    blowfish_detail::CbcEncryptSerial(schedule, iv, in, out, blocks);
  }
}

void BfCbcDecryptBlocks(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                        size_t blocks) {
  // The previous ciphertext blocks are copied before the output may overwrite them.
  uint8_t chain[8 * (kLanes + 1)];
  std::memcpy(chain, iv, 8);
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    std::memcpy(chain + 8, in + 8 * i, 8 * kLanes);
    BlocksLanes<kLanes, true>(schedule, chain + 8, out + 8 * i, chain);
    std::memcpy(chain, chain + 8 * kLanes, 8);
  }
  for (; i < blocks; ++i) {
    std::memcpy(chain + 8, in + 8 * i, 8);
    BlocksLanes<1, true>(schedule, chain + 8, out + 8 * i, chain);
    std::memcpy(chain, chain + 8, 8);
  }
  std::memcpy(iv, chain, 8);
}

}  // namespace tessaro
