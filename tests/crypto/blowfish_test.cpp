// Blowfish single-block operations: published vectors, the key-length rules, and agreement with
// OpenSSL on random keys of every length.

#include "crypto/blowfish.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <string>

#include "tests/crypto/crypto_test_util.h"

namespace tessaro::test {
namespace {

// One vector as hexadecimal text. The tests compare plain and cipher as strings with the output of
// ToHex, so their letters must be in the case that ToHex writes.
struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

const KnownAnswer kBlowfishVectors[] = {
#include "tests/crypto/blowfish_vectors.inc"
};

class BlowfishKnownAnswerTest : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(BlowfishKnownAnswerTest, EncryptsToThePublishedBlockAndBack) {
  const auto key = FromHex(GetParam().key);
  const auto plain = FromHex(GetParam().plain);
  BlowfishSchedule schedule;
  BfSetKey(key.data(), key.size(), schedule);
  uint8_t block[8];
  BfEncryptEcb(plain.data(), block, schedule);
  EXPECT_EQ(ToHex(block, 8), GetParam().cipher);
  // Decrypts with input and output in the same buffer, so this also covers in-place use.
  BfDecryptEcb(block, block, schedule);
  EXPECT_EQ(ToHex(block, 8), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Published, BlowfishKnownAnswerTest, ::testing::ValuesIn(kBlowfishVectors));

// The published CBC example: "7654321 Now is the time for " and four zero bytes.
TEST(BlowfishCbc, PublishedChainedExample) {
  const auto key = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
  uint8_t chain[8];
  // The temporary vector from FromHex lives until the end of this statement, long enough for the
  // copy.
  std::memcpy(chain, FromHex("FEDCBA9876543210").data(), 8);
  // The text has 28 characters; the initializer fills the rest of the array with zeros, which
  // gives the four padding bytes and a total of four blocks.
  uint8_t data[32] = "7654321 Now is the time for ";
  BlowfishSchedule schedule;
  BfSetKey(key.data(), key.size(), schedule);
  for (int i = 0; i < 32; i += 8) {
    BfEncryptCbc(data + i, data + i, chain, schedule);
    // The step leaves chain alone, so the ciphertext just written is copied into it before the
    // next block.
    std::memcpy(chain, data + i, 8);
  }
  EXPECT_EQ(ToHex(data, 32), "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
}

// Rebuilds each CBC step from the ECB operation: encryption XORs the vector into the input
// beforehand, decryption XORs it into the output afterwards.
TEST(BlowfishCbc, StepsXorTheVectorAndLeaveItUnchanged) {
  const auto key = RandomBytes(56, 1);
  const auto x = RandomBytes(8, 2);
  const auto iv = RandomBytes(8, 3);
  const auto ivBefore = iv;
  BlowfishSchedule schedule;
  BfSetKey(key.data(), key.size(), schedule);
  uint8_t mixed[8], expected[8], out[8];
  for (int i = 0; i < 8; ++i) mixed[i] = x[i] ^ iv[i];
  BfEncryptEcb(mixed, expected, schedule);
  BfEncryptCbc(x.data(), out, iv.data(), schedule);
  EXPECT_EQ(ToHex(out, 8), ToHex(expected, 8));

  BfDecryptEcb(x.data(), expected, schedule);
  for (int i = 0; i < 8; ++i) expected[i] ^= iv[i];
  BfDecryptCbc(x.data(), out, iv.data(), schedule);
  EXPECT_EQ(ToHex(out, 8), ToHex(expected, 8));
  EXPECT_EQ(iv, ivBefore);
}

// Compares the two tables member by member rather than the whole objects, so padding bytes could
// not affect the result.
bool SameSchedule(const BlowfishSchedule& a, const BlowfishSchedule& b) {
  return std::memcmp(a.p, b.p, sizeof a.p) == 0 && std::memcmp(a.s, b.s, sizeof a.s) == 0;
}

// Key setup repeats a short key cyclically over 72 bytes of subkeys. Eight bytes go round nine
// times; the 56-byte key wraps after seven copies, at a multiple of eight, so both supply the same
// stream.
TEST(BlowfishKey, RepeatedEightByteKeyGivesTheSameSchedule) {
  const auto eight = RandomBytes(8, 4);
  std::vector<uint8_t> fiftySix;
  for (int i = 0; i < 7; ++i) fiftySix.insert(fiftySix.end(), eight.begin(), eight.end());
  BlowfishSchedule a, b;
  BfSetKey(eight.data(), eight.size(), a);
  BfSetKey(fiftySix.data(), fiftySix.size(), b);
  EXPECT_TRUE(SameSchedule(a, b));
}

// Blowfish XORs the key into 18 subkeys of 4 bytes, which uses up 72 bytes; the remaining 28 of
// this 100-byte key are not reached.
TEST(BlowfishKey, BytesAfterTheSeventySecondHaveNoEffect) {
  auto key = RandomBytes(100, 5);
  BlowfishSchedule full, cut, changed;
  BfSetKey(key.data(), key.size(), full);
  BfSetKey(key.data(), 72, cut);
  EXPECT_TRUE(SameSchedule(full, cut));
  key[71] ^= 0x80;  // the 72nd byte still counts
  BfSetKey(key.data(), key.size(), changed);
  EXPECT_FALSE(SameSchedule(full, changed));
}

TEST(BlowfishOpenSslCrossCheck, RandomKeysOfEveryLengthAgree) {
  for (size_t length = 1; length <= 72; ++length) {
    for (uint32_t round = 0; round < 4; ++round) {
      // Rounds stay below 10, so no two pairs of length and round share a seed. The largest is
      // 723, well clear of the block seeds that start above 50000.
      const uint32_t seed = uint32_t(length * 10 + round);
      const auto key = RandomBytes(length, seed);
      const auto x = RandomBytes(8, seed + 50000);
      BlowfishSchedule schedule;
      BfSetKey(key.data(), key.size(), schedule);
      BF_KEY theirs;
      BF_set_key(&theirs, int(length), key.data());
      for (bool decrypt : {false, true}) {
        uint8_t a[8], b[8];
        (decrypt ? BfDecryptEcb : BfEncryptEcb)(x.data(), a, schedule);
        BF_ecb_encrypt(x.data(), b, &theirs, decrypt ? BF_DECRYPT : BF_ENCRYPT);
        ASSERT_EQ(ToHex(a, 8), ToHex(b, 8)) << "key length " << length << ", decrypt " << decrypt;
      }
    }
  }
}

}  // namespace
}  // namespace tessaro::test
