// Blowfish bulk paths: every block count gives the same bytes as the single-block operations, on the
// portable, gather and byte-sliced paths, in place and not, with the chaining value handed on across
// calls; and ECB and CBC agree with OpenSSL's.

#include "crypto/blowfish_bulk.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/crypto/crypto_test_util.h"

namespace tessaro::test {
namespace {

// Every count up to a little over four byte-sliced batches (every remainder of the 128- and 32-block
// batches and the four interleaved lanes), then counts around a few 16 KiB buffers.
std::vector<size_t> BlockCounts() {
  // Counts come out in ascending order, so a loop that asserts on each one stops at the smallest
  // failing count, which narrows down the batch size or remainder at fault.
  std::vector<size_t> counts;
  for (size_t n = 0; n <= 600; ++n) counts.push_back(n);
  for (size_t n : {2047, 2048, 2049, 4095, 4096, 4097}) counts.push_back(n);
  return counts;
}
// Must equal the largest value from BlockCounts(), because the input and output buffers are
// allocated once at 8 * kMaxBlocks bytes. Adding a larger count there without raising this would
// run past the ends of those buffers.
constexpr size_t kMaxBlocks = 4097;

class BlowfishBulkTest : public ::testing::TestWithParam<BfBulkPath> {
 protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so the key is prepared
  // only for a path this processor can execute. The order is fixed: BfSetKey fills the schedule,
  // and BfPrepareBulkKey then derives the bulk key from it.
  void SetUp() override {
    if (!BfBulkPathSupported(GetParam())) GTEST_SKIP() << "this processor lacks the instructions of the path";
    BfSetKey(keyBytes.data(), keyBytes.size(), schedule);
    BfPrepareBulkKey(schedule, key);
  }
  BfBulkPath path() const { return GetParam(); }

  std::vector<uint8_t> keyBytes = RandomBytes(56, 1);
  BlowfishSchedule schedule;
  BlowfishBulkKey key;
};

// The chaining value after n blocks: the last ciphertext block, or the starting value for none.
std::vector<uint8_t> ChainAfter(const std::vector<uint8_t>& ciphertext, size_t n, const std::vector<uint8_t>& iv) {
  // Without this case n - 1 would wrap around for n = 0. For n = 3 the result is bytes 16 to 23,
  // the third block.
  if (n == 0) return iv;
  return {ciphertext.begin() + 8 * (n - 1), ciphertext.begin() + 8 * n};
}

// The expected bytes are computed once for the longest input. In both modes a block's result
// depends on no later block, so the first 8 * n bytes of each reference are also the right answer
// for a call on n blocks.
TEST_P(BlowfishBulkTest, EveryBlockCountMatchesTheSingleBlockOperations) {
  const auto in = RandomBytes(8 * kMaxBlocks, 2);
  const auto iv = RandomBytes(8, 3);
  std::vector<uint8_t> ecbEncrypt(in.size()), ecbDecrypt(in.size()), cbcEncrypt(in.size()), cbcDecrypt(in.size());
  std::vector<uint8_t> chain = iv;
  for (size_t i = 0; i < in.size(); i += 8) {
    BfEncryptEcb(&in[i], &ecbEncrypt[i], schedule);
    BfDecryptEcb(&in[i], &ecbDecrypt[i], schedule);
    BfEncryptCbc(&in[i], &cbcEncrypt[i], chain.data(), schedule);
    // BfEncryptCbc reads the vector and does not advance it, so the ciphertext block just produced
    // is copied over by hand to become the vector of the next block.
    std::memcpy(chain.data(), &cbcEncrypt[i], 8);
    // Here the random input plays the part of ciphertext, so the vector for block i is the input
    // block before it: &in[0] when i is 8, and the starting value when i is 0.
    BfDecryptCbc(&in[i], &cbcDecrypt[i], i == 0 ? iv.data() : &in[i - 8], schedule);
  }

  std::vector<uint8_t> out(in.size());
  for (size_t n : BlockCounts()) {
    const size_t bytes = 8 * n;
    BfEcbEncryptBlocks(key, in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), ecbEncrypt.data(), bytes)) << "ECB encrypt, blocks " << n;
    BfEcbDecryptBlocks(key, in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), ecbDecrypt.data(), bytes)) << "ECB decrypt, blocks " << n;

    // The bulk CBC calls overwrite the chaining value they are given, so it is set back to the
    // starting value before each call.
    chain = iv;
    // CBC encryption takes no path argument: each block needs the ciphertext of the one before it,
    // so the blocks of a stream cannot be computed side by side. Decryption has all its ciphertext
    // at hand and does take a path.
    BfCbcEncryptBlocks(key, chain.data(), in.data(), out.data(), n);
    ASSERT_EQ(0, std::memcmp(out.data(), cbcEncrypt.data(), bytes)) << "CBC encrypt, blocks " << n;
    ASSERT_EQ(chain, ChainAfter(cbcEncrypt, n, iv)) << "CBC encrypt chain, blocks " << n;

    chain = iv;
    BfCbcDecryptBlocks(key, chain.data(), in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), cbcDecrypt.data(), bytes)) << "CBC decrypt, blocks " << n;
    // When decrypting, the ciphertext is the input, so the expected chain comes from in rather
    // than from the output. For n = 0 this also checks that the call leaves the chain as it was.
    ASSERT_EQ(chain, ChainAfter(in, n, iv)) << "CBC decrypt chain, blocks " << n;
  }

  // The calls on a bare schedule prepare the key themselves and give the same bytes.
  for (size_t n : {5, 128, 300}) {
    // The three counts fall below a batch, exactly on one of 128, and across a mixture: 300 is two
    // batches of 128, one of 32 and 12 blocks left over.
    BfEcbDecryptBlocks(schedule, in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), ecbDecrypt.data(), 8 * n)) << "ECB decrypt on a schedule, blocks " << n;
    chain = iv;
    BfCbcDecryptBlocks(schedule, chain.data(), in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), cbcDecrypt.data(), 8 * n)) << "CBC decrypt on a schedule, blocks " << n;
  }
}

// CBC decryption is the delicate case. Writing plaintext over block i destroys the ciphertext that
// block i + 1 must be XORed with, so an implementation has to read or save it before storing. The
// counts sit on and beside the limits of 4, 32 and 128 blocks, where such a value crosses from one
// batch to the next.
TEST_P(BlowfishBulkTest, InPlaceGivesTheSameBytes) {
  const auto iv = RandomBytes(8, 5);
  for (size_t n : {1, 3, 4, 5, 31, 32, 33, 127, 128, 129, 2048, 2051}) {
    const auto in = RandomBytes(8 * n, uint32_t(n));
    std::vector<uint8_t> separate(in.size()), inPlace = in, chainA = iv, chainB = iv;
    BfCbcDecryptBlocks(key, chainA.data(), in.data(), separate.data(), n, path());
    BfCbcDecryptBlocks(key, chainB.data(), inPlace.data(), inPlace.data(), n, path());
    EXPECT_EQ(separate, inPlace) << "CBC decrypt, blocks " << n;
    // The final chain is the last ciphertext block, which the in-place call has overwritten with
    // plaintext; equal chains show it was saved first.
    EXPECT_EQ(chainA, chainB);

    inPlace = in;
    // Both chains were advanced by the decryption above, and inPlace now holds plaintext, so all
    // three are restored before encrypting.
    chainA = chainB = iv;
    BfCbcEncryptBlocks(key, chainA.data(), in.data(), separate.data(), n);
    BfCbcEncryptBlocks(key, chainB.data(), inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(separate, inPlace) << "CBC encrypt, blocks " << n;

    for (bool decrypt : {false, true}) {
      inPlace = in;
      if (decrypt) {
        BfEcbDecryptBlocks(key, in.data(), separate.data(), n, path());
        BfEcbDecryptBlocks(key, inPlace.data(), inPlace.data(), n, path());
      } else {
        BfEcbEncryptBlocks(key, in.data(), separate.data(), n, path());
        BfEcbEncryptBlocks(key, inPlace.data(), inPlace.data(), n, path());
      }
      EXPECT_EQ(separate, inPlace) << "ECB, decrypt " << decrypt << ", blocks " << n;
    }
  }
}

// A stream cut into calls of uneven sizes, across batch boundaries, gives the bytes of one call.
TEST_P(BlowfishBulkTest, BuffersChainIntoOneStream) {
  const size_t blocks = 3000;
  const auto in = RandomBytes(8 * blocks, 21);
  const auto iv = RandomBytes(8, 22);
  std::vector<uint8_t> whole(in.size()), pieces(in.size());
  std::vector<uint8_t> chain = iv;
  BfCbcDecryptBlocks(key, chain.data(), in.data(), whole.data(), blocks, path());
  chain = iv;
  size_t done = 0;
  // The pieces add up to 3000 blocks. The chain is deliberately not reset between them: what one
  // call leaves there is the vector of the next.
  for (size_t piece : {600, 1, 127, 129, 33, 1110, 1000}) {
    BfCbcDecryptBlocks(key, chain.data(), &in[8 * done], &pieces[8 * done], piece, path());
    done += piece;
  }
  // Guards the list of pieces itself: if its sum were not 3000, part of the stream would go
  // uncompared or the calls would overrun the buffers.
  ASSERT_EQ(done, blocks);
  EXPECT_EQ(whole, pieces);

  chain = iv;
  BfCbcEncryptBlocks(key, chain.data(), in.data(), whole.data(), blocks);
  chain = iv;
  done = 0;
  for (size_t piece : {1, 700, 1299, 1000}) {
    BfCbcEncryptBlocks(key, chain.data(), &in[8 * done], &pieces[8 * done], piece);
    done += piece;
  }
  EXPECT_EQ(whole, pieces);
  chain = iv;
  // Decrypting the single-call ciphertext from the same starting value must return the original
  // input, which ties the two directions together.
  BfCbcDecryptBlocks(key, chain.data(), whole.data(), pieces.data(), blocks, path());
  EXPECT_EQ(pieces, in);
}

// OpenSSL's own ECB and CBC, both directions, with keys of several lengths.
TEST_P(BlowfishBulkTest, AgreesWithOpenSsl) {
  for (uint32_t seed = 0; seed < 12; ++seed) {
    // Block counts run from 1 to 1068 in steps of 97, and key lengths from 1 to 56 bytes in steps
    // of 5.
    const size_t blocks = 1 + seed * 97;
    const auto keyText = RandomBytes(1 + seed * 5, 600 + seed);
    const auto in = RandomBytes(8 * blocks, 700 + seed);
    const auto iv = RandomBytes(8, 800 + seed);
    BlowfishSchedule ours;
    BfSetKey(keyText.data(), keyText.size(), ours);
    BlowfishBulkKey bulk;
    BfPrepareBulkKey(ours, bulk);
    BF_KEY theirs;
    BF_set_key(&theirs, int(keyText.size()), keyText.data());
    for (bool decrypt : {false, true}) {
      std::vector<uint8_t> ourOut(in.size()), theirOut(in.size()), ourChain = iv, theirChain = iv;
      if (decrypt) {
        BfCbcDecryptBlocks(bulk, ourChain.data(), in.data(), ourOut.data(), blocks, path());
      } else {
        BfCbcEncryptBlocks(bulk, ourChain.data(), in.data(), ourOut.data(), blocks);
      }
      // BF_cbc_encrypt takes its length in bytes, not blocks, and writes the last ciphertext block
      // back to the vector, so theirChain can be compared with ours afterwards.
      BF_cbc_encrypt(in.data(), theirOut.data(), long(in.size()), &theirs, theirChain.data(),
                     decrypt ? BF_DECRYPT : BF_ENCRYPT);
      ASSERT_EQ(ourOut, theirOut) << "CBC, decrypt " << decrypt << ", blocks " << blocks;
      ASSERT_EQ(ourChain, theirChain);

      if (decrypt) {
        BfEcbDecryptBlocks(bulk, in.data(), ourOut.data(), blocks, path());
      } else {
        BfEcbEncryptBlocks(bulk, in.data(), ourOut.data(), blocks, path());
      }
      // BF_ecb_encrypt handles one 8-byte block per call, hence the loop. It overwrites the CBC
      // results left in theirOut.
      for (size_t i = 0; i < in.size(); i += 8) {
        BF_ecb_encrypt(&in[i], &theirOut[i], &theirs, decrypt ? BF_DECRYPT : BF_ENCRYPT);
      }
      ASSERT_EQ(ourOut, theirOut) << "ECB, decrypt " << decrypt << ", blocks " << blocks;
    }
  }
}

std::string PathName(const ::testing::TestParamInfo<BfBulkPath>& info) {
  // Indexed by the numeric value of the path, so the order must match the values of the
  // enumerators, and a new path needs a name here or the lookup runs past the array. GoogleTest
  // requires the names to be unique and made of letters, digits and underscores.
  static const char* const kNames[] = {"Best", "Portable", "Avx2Gather", "Avx512Vbmi"};
  return kNames[int(info.param)];
}

// Paths the processor lacks are still instantiated; SetUp reports them as skipped, so the gap
// shows in the test output.
INSTANTIATE_TEST_SUITE_P(AllPaths, BlowfishBulkTest,
                         ::testing::Values(BfBulkPath::Portable, BfBulkPath::Avx2Gather, BfBulkPath::Avx512Vbmi,
                                           BfBulkPath::Best),
                         PathName);

}  // namespace
}  // namespace tessaro::test
