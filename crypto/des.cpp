// DES key schedule and the single-block operations.

#include "crypto/des.h"

#include "crypto/byte_order.h"
#include "crypto/des_round.h"
#include "crypto/des_tables.h"
#include "platform/secure_wipe.h"

namespace tessaro {

using des_detail::FinalPermutation;
using des_detail::InitialPermutation;
using des_detail::SixteenRounds;

// Each copy owns its own array, so every copy wipes itself; `sizeof` covers all 128 bytes because
// `roundKey` is an array and not a pointer.
DesKeySchedule::~DesKeySchedule() { SecureWipe(roundKey, sizeof roundKey); }

void DesSetKey(const uint8_t key[8], DesKeySchedule& k1) {
  const uint64_t keyBits = (uint64_t{LoadBigEndian32(key)} << 32) | LoadBigEndian32(key + 4);
  // Positions count from 1 at the most significant end: n = 1 shifts by 63 and yields the top bit
  // of key[0], n = 64 the lowest bit of key[7]. A position of 0 would shift by 64, which is
  // undefined.
  auto keyBit = [&](int n) { return uint32_t((keyBits >> (64 - n)) & 1); };

  // C and D as 28-bit numbers, first bit most significant.
  uint32_t c = 0, d = 0;
  for (int i = 0; i < 28; ++i) {
    c = (c << 1) | keyBit(des_tables::kPc1[i]);
    d = (d << 1) | keyBit(des_tables::kPc1[i + 28]);
  }
  // The rotations accumulate in `c` and `d` from round to round, so the round keys can only be
  // produced in ascending order.
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < des_tables::kShifts[round]; ++s) {
      // Rotates within 28 bits: the top bit, 27, re-enters at bit 0 and the mask drops what moved
      // to bit 28. For example, 0x8000000 becomes 0x0000001.
      c = ((c << 1) | (c >> 27)) & 0x0fffffff;
      d = ((d << 1) | (d >> 27)) & 0x0fffffff;
    }
    // C fills bits 55 to 28 and D bits 27 to 0, so position 1 of the 56 is reached by a shift of
    // 55.
    const uint64_t cd = (uint64_t{c} << 28) | d;
    uint32_t group[8] = {};
    for (int i = 0; i < 48; ++i) {
      const uint32_t bit = uint32_t((cd >> (56 - des_tables::kPc2[i])) & 1);
      // Six selected bits go to each group, the first ending up as bit 5: i = 0 to 5 fill
      // group[0], i = 6 starts group[1].
      group[i / 6] = (group[i / 6] << 1) | bit;
    }
    k1.roundKey[2 * round] = (group[0] << 24) | (group[2] << 16) | (group[4] << 8) | group[6];
    k1.roundKey[2 * round + 1] = (group[1] << 24) | (group[3] << 16) | (group[5] << 8) | group[7];
    // The groups hold the round key's bits, so the stack copy is cleared in every round.
    SecureWipe(group, sizeof group);
  }
  c = d = 0;
}

void Des3SetKey2(const uint8_t key[16], DesKeySchedule& k1, DesKeySchedule& k2) {
  DesSetKey(key, k1);
  DesSetKey(key + 8, k2);
}

// All 24 bytes are read whatever the cipher, which is why DesStream passes a full 24-byte array
// even for variants that use only K1.
void Des3SetKey3(const uint8_t key[24], DesKeySchedule& k1, DesKeySchedule& k2, DesKeySchedule& k3) {
  DesSetKey(key, k1);
  DesSetKey(key + 8, k2);
  DesSetKey(key + 16, k3);
}

namespace {

// One DES step of a cascade: which schedule, and whether it deciphers.
struct Step {
  // Not owned: the schedule must outlive the RunBlock call that uses the step.
  const DesKeySchedule* key;
  bool decrypt;
};

// Applies the steps in order to one block, xoring `pre` into the input and `post` into the output
// when given (the CBC forms).
template <int kSteps>
void RunBlock(const uint8_t* in, uint8_t* out, const Step (&steps)[kSteps], const uint8_t* pre, const uint8_t* post) {
  // Input, `pre` and `post` are all read before the first store, so `out` may be the same memory
  // as `in` or the IV.
  uint32_t l = LoadBigEndian32(in);
  uint32_t r = LoadBigEndian32(in + 4);
  if (pre != nullptr) {
    l ^= LoadBigEndian32(pre);
    r ^= LoadBigEndian32(pre + 4);
  }
  // The permutations run once around the whole cascade, because the final permutation of one DES
  // step and the initial one of the next would cancel out.
  InitialPermutation(l, r);
  for (const Step& step : steps) {
    if (step.decrypt) {
      SixteenRounds<true>(l, r, step.key->roundKey);
    } else {
      SixteenRounds<false>(l, r, step.key->roundKey);
    }
  }
  FinalPermutation(l, r);
  // Xored after the final permutation, where the halves are in the byte order of the output block.
  if (post != nullptr) {
    l ^= LoadBigEndian32(post);
    r ^= LoadBigEndian32(post + 4);
  }
  StoreBigEndian32(out, l);
  StoreBigEndian32(out + 4, r);
}

}  // namespace

void DesEncryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1) {
  RunBlock(in, out, {{&k1, false}}, nullptr, nullptr);
}

void DesDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1) {
  RunBlock(in, out, {{&k1, true}}, nullptr, nullptr);
}

void DesEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1) {
  RunBlock(in, out, {{&k1, false}}, iv, nullptr);
}

// The IV goes in as `post`, since CBC deciphering xors after the cipher. A caller that chains in
// place must save the ciphertext block first, as it is the next IV and gets overwritten here.
void DesDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1) {
  RunBlock(in, out, {{&k1, true}}, nullptr, iv);
}

// With K1 equal to K2 the first two steps cancel and the result is single DES.
void Des3EdeEncryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2) {
  RunBlock(in, out, {{&k1, false}, {&k2, true}, {&k1, false}}, nullptr, nullptr);
}

// The inverse reverses the order of the steps and flips each direction; the key order K1, K2, K1
// reads the same both ways.
void Des3EdeDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2) {
  RunBlock(in, out, {{&k1, true}, {&k2, false}, {&k1, true}}, nullptr, nullptr);
}

void Des3EdeEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2) {
  RunBlock(in, out, {{&k1, false}, {&k2, true}, {&k1, false}}, iv, nullptr);
}

void Des3EdeDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2) {
  RunBlock(in, out, {{&k1, true}, {&k2, false}, {&k1, true}}, nullptr, iv);
}

void Des3EeeEncryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2,
                       const DesKeySchedule& k3) {
  RunBlock(in, out, {{&k1, false}, {&k2, false}, {&k3, false}}, nullptr, nullptr);
}

// K3 was applied last, so it has to be removed first.
void Des3EeeDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2,
                       const DesKeySchedule& k3) {
  RunBlock(in, out, {{&k3, true}, {&k2, true}, {&k1, true}}, nullptr, nullptr);
}

void Des3EeeEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2, const DesKeySchedule& k3) {
  RunBlock(in, out, {{&k1, false}, {&k2, false}, {&k3, false}}, iv, nullptr);
}

void Des3EeeDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2, const DesKeySchedule& k3) {
  RunBlock(in, out, {{&k3, true}, {&k2, true}, {&k1, true}}, nullptr, iv);
}

void Des2LegacyDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2) {
  RunBlock(in, out, {{&k2, true}, {&k1, true}}, nullptr, nullptr);
}

void Des3LegacyDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2,
                          const DesKeySchedule& k3) {
  Des3EeeDecryptEcb(in, out, k1, k2, k3);
}

}  // namespace tessaro
