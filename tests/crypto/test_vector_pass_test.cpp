// The test-vector dialog's passes: 1,024 bytes from and to hexadecimal text for every KeyId.

#include "crypto/test_vector_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/des.h"
#include "tests/crypto/crypto_test_util.h"

namespace tessaro::test {
namespace {

// Runs the 1,024-byte passes on hexadecimal text, where 1,024 bytes are 2,048 digits or 128
// blocks, and checks them by round trip, against ECB, and against a known DES block. The KeyId
// selects cipher and mode: 8 and 9 belong to bf1024, the others in use to des1024. Each pass reads
// one of the two texts and fills the other according to the direction. Input shorter than 1,024
// bytes is completed with zeros, which several expectations rely on.
const std::string kKey = ToHex(RandomBytes(56, 3).data(), 56);
const std::string kIv = "F0E1D2C3B4A59687";

// Sends KeyIds from 8 up to bf1024 and the rest to des1024. Key and IV are the same in both
// directions, as the round trip needs.
int Pass(int keyId, std::string& plain, std::string& cipher, CipherDirection direction, const std::string& key = kKey) {
  return keyId >= 8 ? bf1024(nullptr, plain, cipher, kIv, key, keyId, direction)
                    : des1024(nullptr, plain, cipher, kIv, key, keyId, direction);
}

class TestVectorPassTest : public ::testing::TestWithParam<int> {};

TEST_P(TestVectorPassTest, RoundTripReturnsThePlaintextCompletedWithZeros) {
  std::string plain = "00112233445566778899AABBCCDDEEFF0123";  // 18 bytes given
  std::string cipher;
  ASSERT_NE(0, Pass(GetParam(), plain, cipher, CipherDirection::Encrypt));
  EXPECT_EQ(cipher.size(), 2048u);
  std::string back;
  ASSERT_NE(0, Pass(GetParam(), back, cipher, CipherDirection::Decrypt));
  // 36 digits were given, so 2012 zero digits follow them.
  EXPECT_EQ(back, plain + std::string(2048 - plain.size(), '0'));
}

// KeyId 3 is left out because it has no cipher: its key length is 0 and des1024 returns 0 for it.
INSTANTIATE_TEST_SUITE_P(KeyIds, TestVectorPassTest, ::testing::Values(1, 2, 4, 5, 6, 7, 8, 9));

class TestVectorCbcTest : public ::testing::TestWithParam<int> {};

// The ECB KeyId of each CBC KeyId is the one before it.
TEST_P(TestVectorCbcTest, ZeroIvStartsLikeEcb) {
  const int keyId = GetParam();
  std::string plain = "0123456789ABCDEF", cbc, ecb;
  ASSERT_NE(0, keyId == 9 ? bf1024(nullptr, plain, cbc, "", kKey, keyId, CipherDirection::Encrypt)
                          : des1024(nullptr, plain, cbc, "", kKey, keyId, CipherDirection::Encrypt));
  ASSERT_NE(0, Pass(keyId - 1, plain, ecb, CipherDirection::Encrypt));
  EXPECT_EQ(cbc.substr(0, 16), ecb.substr(0, 16));
  // The second plaintext block is all zeros. ECB enciphers it as it is, while CBC first XORs in
  // the first cipher block, so the results part here.
  EXPECT_NE(cbc.substr(16, 16), ecb.substr(16, 16));
}

INSTANTIATE_TEST_SUITE_P(CbcKeyIds, TestVectorCbcTest, ::testing::Values(2, 5, 7, 9));

TEST(TestVectorPass, PublishedDesBlockThenTheZeroBlock) {
  std::string plain = "4E6F772069732074", cipher;
  ASSERT_NE(0, des1024(nullptr, plain, cipher, "", "0123456789ABCDEF", 1, CipherDirection::Encrypt));
  EXPECT_EQ(cipher.substr(0, 16), "3FA40E8A984D4815");
  // The other 127 blocks are the encryption of the zero block under that key.
  const auto key = FromHex("0123456789ABCDEF");
  DesKeySchedule k1;
  DesSetKey(key.data(), k1);
  uint8_t zero[8] = {}, encrypted[8];
  DesEncryptEcb(zero, encrypted, k1);
  const std::string zeroBlock = ToHex(encrypted, 8);
  // ASSERT stops at the first wrong block instead of reporting up to 127 of them.
  for (size_t block = 1; block < 128; ++block) ASSERT_EQ(cipher.substr(16 * block, 16), zeroBlock) << block;
}

// Besides returning 0, a refused KeyId must leave the output text as it was, which the preset word
// makes visible.
TEST(TestVectorPass, KeyIdsWithoutTheirCipherDoNothing) {
  std::string plain = "00", cipher = "unchanged";
  EXPECT_EQ(0, des1024(nullptr, plain, cipher, "", kKey, 3, CipherDirection::Encrypt));
  EXPECT_EQ(0, des1024(nullptr, plain, cipher, "", kKey, 8, CipherDirection::Encrypt));
  EXPECT_EQ(0, bf1024(nullptr, plain, cipher, "", kKey, 1, CipherDirection::Encrypt));
  EXPECT_EQ(cipher, "unchanged");
}

// Lengths are in bytes, so the text of a key has twice as many digits; 0 marks the KeyId without a
// cipher.
TEST(TestVectorPass, KeyIdsHaveTheirKeyLengths) {
  const std::pair<int, size_t> expected[] = {{1, 8},  {2, 8},  {3, 0},  {4, 16}, {5, 16},
                                             {6, 24}, {7, 24}, {8, 56}, {9, 56}};
  for (const auto& [keyId, length] : expected) EXPECT_EQ(KeyIdKeyLength(keyId), length) << keyId;
}

}  // namespace
}  // namespace tessaro::test
