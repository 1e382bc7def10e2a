// Blowfish bulk paths: every block count gives the same bytes as the single-block operations, in place
// and not, with the chaining value handed on; and the CBC forms agree with OpenSSL's.

#include "crypto/blowfish_bulk.h"

#include "crypto/blowfish_cbc_serial.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <vector>

#include "tests/crypto/crypto_test_util.h"

namespace tessaro::test {
namespace {

constexpr size_t kMaxBlocks = 4097;

std::vector<size_t> BlockCounts() {
  std::vector<size_t> counts;
  for (size_t n = 0; n <= 600; ++n) counts.push_back(n);
  for (size_t n : {2047, 2048, 2049, 4095, 4096, 4097}) counts.push_back(n);
  return counts;
}

TEST(BlowfishBulk, EveryBlockCountMatchesTheSingleBlockOperations) {
  const auto key = RandomBytes(56, 1);
  const auto in = RandomBytes(8 * kMaxBlocks, 2);
  const auto iv = RandomBytes(8, 3);
  BlowfishSchedule schedule;
  BfSetKey(key.data(), key.size(), schedule);

  std::vector<uint8_t> ecbEncrypt(in.size()), ecbDecrypt(in.size()), cbcEncrypt(in.size()), cbcDecrypt(in.size());
  std::vector<uint8_t> chain = iv;
  for (size_t i = 0; i < in.size(); i += 8) {
    BfEncryptEcb(&in[i], &ecbEncrypt[i], schedule);
    BfDecryptEcb(&in[i], &ecbDecrypt[i], schedule);
    BfEncryptCbc(&in[i], &cbcEncrypt[i], chain.data(), schedule);
    std::memcpy(chain.data(), &cbcEncrypt[i], 8);
    BfDecryptCbc(&in[i], &cbcDecrypt[i], i == 0 ? iv.data() : &in[i - 8], schedule);
  }

  std::vector<uint8_t> out(in.size());
  for (size_t n : BlockCounts()) {
    const size_t bytes = 8 * n;
    BfEcbEncryptBlocks(schedule, in.data(), out.data(), n);
    ASSERT_EQ(0, std::memcmp(out.data(), ecbEncrypt.data(), bytes)) << "ECB encrypt, blocks " << n;
    BfEcbDecryptBlocks(schedule, in.data(), out.data(), n);
    ASSERT_EQ(0, std::memcmp(out.data(), ecbDecrypt.data(), bytes)) << "ECB decrypt, blocks " << n;

    chain = iv;
    BfCbcEncryptBlocks(schedule, chain.data(), in.data(), out.data(), n);
    ASSERT_EQ(0, std::memcmp(out.data(), cbcEncrypt.data(), bytes)) << "CBC encrypt, blocks " << n;
    ASSERT_EQ(0, std::memcmp(chain.data(), n == 0 ? iv.data() : &cbcEncrypt[bytes - 8], 8));

    chain = iv;
    BfCbcDecryptBlocks(schedule, chain.data(), in.data(), out.data(), n);
    ASSERT_EQ(0, std::memcmp(out.data(), cbcDecrypt.data(), bytes)) << "CBC decrypt, blocks " << n;
    ASSERT_EQ(0, std::memcmp(chain.data(), n == 0 ? iv.data() : &in[bytes - 8], 8));
  }
}

// Serial CBC encryption exists twice, with and without BMI1; the public call uses only one of them on
// a given processor, so both are checked here directly.
TEST(BlowfishBulk, BothSerialCbcEncryptionsMatchTheSingleBlockSteps) {
  const auto key = RandomBytes(56, 31);
  const auto in = RandomBytes(8 * 300, 32);
  const auto iv = RandomBytes(8, 33);
  BlowfishSchedule schedule;
  BfSetKey(key.data(), key.size(), schedule);
  std::vector<uint8_t> expected(in.size());
  std::vector<uint8_t> chain = iv;
  for (size_t i = 0; i < in.size(); i += 8) {
    BfEncryptCbc(&in[i], &expected[i], chain.data(), schedule);
    std::memcpy(chain.data(), &expected[i], 8);
  }
  for (size_t n : {0, 1, 2, 3, 17, 300}) {
    const std::vector<uint8_t> prefix(expected.begin(), expected.begin() + 8 * n);
    std::vector<uint8_t> out(8 * n), portableChain = iv;
    blowfish_detail::CbcEncryptSerial(schedule, portableChain.data(), in.data(), out.data(), n);
    EXPECT_EQ(out, prefix) << "portable, blocks " << n;
    if (!blowfish_detail::CpuHasBmi()) continue;
    std::vector<uint8_t> bmiChain = iv;
    blowfish_detail::BfCbcEncryptBmi(schedule, bmiChain.data(), in.data(), out.data(), n);
    EXPECT_EQ(out, prefix) << "BMI1, blocks " << n;
    EXPECT_EQ(bmiChain, portableChain);
  }
}

TEST(BlowfishBulk, InPlaceGivesTheSameBytes) {
  const auto key = RandomBytes(56, 4);
  const auto iv = RandomBytes(8, 5);
  BlowfishSchedule schedule;
  BfSetKey(key.data(), key.size(), schedule);
  for (size_t n : {1, 3, 4, 5, 9, 2048, 2051}) {
    const auto in = RandomBytes(8 * n, uint32_t(n));
    std::vector<uint8_t> separate(in.size()), inPlace = in, chainA = iv, chainB = iv;
    BfCbcDecryptBlocks(schedule, chainA.data(), in.data(), separate.data(), n);
    BfCbcDecryptBlocks(schedule, chainB.data(), inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(separate, inPlace) << "CBC decrypt, blocks " << n;

    inPlace = in;
    chainA = chainB = iv;
    BfCbcEncryptBlocks(schedule, chainA.data(), in.data(), separate.data(), n);
    BfCbcEncryptBlocks(schedule, chainB.data(), inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(separate, inPlace) << "CBC encrypt, blocks " << n;

    inPlace = in;
    BfEcbEncryptBlocks(schedule, in.data(), separate.data(), n);
    BfEcbEncryptBlocks(schedule, inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(separate, inPlace) << "ECB, blocks " << n;
  }
}

TEST(BlowfishBulkOpenSslCrossCheck, CbcAgreesWithOpenSsl) {
  for (uint32_t seed = 0; seed < 20; ++seed) {
    const size_t blocks = 1 + seed * 97;
    const auto key = RandomBytes(56, 600 + seed);
    const auto in = RandomBytes(8 * blocks, 700 + seed);
    const auto iv = RandomBytes(8, 800 + seed);
    BlowfishSchedule schedule;
    BfSetKey(key.data(), key.size(), schedule);
    BF_KEY theirs;
    BF_set_key(&theirs, 56, key.data());
    for (bool decrypt : {false, true}) {
      std::vector<uint8_t> ours(in.size()), theirOut(in.size()), ourChain = iv, theirChain = iv;
      if (decrypt) {
        BfCbcDecryptBlocks(schedule, ourChain.data(), in.data(), ours.data(), blocks);
      } else {
        BfCbcEncryptBlocks(schedule, ourChain.data(), in.data(), ours.data(), blocks);
      }
      BF_cbc_encrypt(in.data(), theirOut.data(), long(in.size()), &theirs, theirChain.data(),
                     decrypt ? BF_DECRYPT : BF_ENCRYPT);
      ASSERT_EQ(ours, theirOut) << "decrypt " << decrypt << ", blocks " << blocks;
      ASSERT_EQ(ourChain, theirChain);
    }
  }
}

}  // namespace
}  // namespace tessaro::test
