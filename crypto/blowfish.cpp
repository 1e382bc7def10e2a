// Blowfish key schedule and the single-block operations.

#include "crypto/blowfish.h"

#include <algorithm>
#include <cstring>

#include "crypto/blowfish_round.h"
#include "crypto/blowfish_tables.h"
#include "crypto/byte_order.h"
#include "platform/secure_wipe.h"

namespace tessaro {

using blowfish_detail::DecryptLanes;
using blowfish_detail::EncryptLanes;

BlowfishSchedule::~BlowfishSchedule() { SecureWipe(this, sizeof *this); }

void BfSetKey(const uint8_t* key, size_t keyLength, BlowfishSchedule& schedule) {
  std::memcpy(schedule.p, blowfish_tables::kInitialP, sizeof schedule.p);
  std::memcpy(schedule.s, blowfish_tables::kInitialS, sizeof schedule.s);
  keyLength = std::min(keyLength, kBlowfishMaxKeyLength);
  // With a length of 0 the loop would still read key[0], and next would never wrap.
  if (keyLength > 0) {
    size_t next = 0;
    for (uint32_t& word : schedule.p) {
      uint32_t keyWord = 0;
      for (int i = 0; i < 4; ++i) {
        keyWord = (keyWord << 8) | key[next];
        // The key repeats across the 72 bytes of P: a 5-byte key gives bytes 0 1 2 3 to the first
        // word and 4 0 1 2 to the second.
        next = next + 1 == keyLength ? 0 : next + 1;
      }
      word ^= keyWord;
    }
  }
  // The schedule so far enciphers a running block, and each result replaces the next two words.
  uint32_t l[1] = {0}, r[1] = {0};
  // Each encryption uses the words replaced so far, and l and r run on into the S-box loop, so the
  // order is fixed: 9 calls here, then 4 * 128 below.
  for (int i = 0; i < 18; i += 2) {
    EncryptLanes<1>(schedule, l, r);
    schedule.p[i] = l[0];
    schedule.p[i + 1] = r[0];
  }
  for (auto& box : schedule.s) {
    for (int i = 0; i < 256; i += 2) {
      EncryptLanes<1>(schedule, l, r);
      box[i] = l[0];
      box[i + 1] = r[0];
    }
  }
  l[0] = r[0] = 0;
}

namespace {

// `pre` is xored in before the cipher and `post` after it; null skips that step. CBC encryption
// passes the iv as `pre`, decryption as `post`.
template <bool kDecrypt>
void RunBlock(const uint8_t* in, uint8_t* out, const BlowfishSchedule& schedule, const uint8_t* pre,
              const uint8_t* post) {
  uint32_t l[1] = {LoadBigEndian32(in)};
  uint32_t r[1] = {LoadBigEndian32(in + 4)};
  if (pre != nullptr) {
    l[0] ^= LoadBigEndian32(pre);
    r[0] ^= LoadBigEndian32(pre + 4);
  }
  if (kDecrypt) {
    DecryptLanes<1>(schedule, l, r);
  } else {
    EncryptLanes<1>(schedule, l, r);
  }
  if (post != nullptr) {
    l[0] ^= LoadBigEndian32(post);
    r[0] ^= LoadBigEndian32(post + 4);
  }
  // All reads of `in`, `pre` and `post` are done by now, which is what lets `out` share their
  // memory.
  StoreBigEndian32(out, l[0]);
  StoreBigEndian32(out + 4, r[0]);
}

}  // namespace

void BfEncryptEcb(const uint8_t in[8], uint8_t out[8], const BlowfishSchedule& schedule) {
  RunBlock<false>(in, out, schedule, nullptr, nullptr);
}

void BfDecryptEcb(const uint8_t in[8], uint8_t out[8], const BlowfishSchedule& schedule) {
  RunBlock<true>(in, out, schedule, nullptr, nullptr);
}

void BfEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const BlowfishSchedule& schedule) {
  RunBlock<false>(in, out, schedule, iv, nullptr);
}

void BfDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const BlowfishSchedule& schedule) {
  // The next block's iv is this ciphertext, so a caller decrypting in place must copy `in` before
  // the call overwrites it.
  RunBlock<true>(in, out, schedule, nullptr, iv);
}

}  // namespace tessaro
