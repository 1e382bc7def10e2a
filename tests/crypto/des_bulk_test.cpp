// DES bulk paths: every block count gives the same bytes as the single-block operations, on the
// portable and the bitsliced path, in place and not, with the chaining value handed on; and the CBC
// forms agree with OpenSSL's.

#include "crypto/des_bulk.h"

#include <gtest/gtest.h>
#include <openssl/des.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/crypto/crypto_test_util.h"

namespace tessaro::test {
namespace {

// OpenSSL declares its key blocks without const; the key is only read.
DES_cblock* OpenSslKey(const uint8_t* key) { return reinterpret_cast<DES_cblock*>(const_cast<uint8_t*>(key)); }

// Key material shared by the cipher cases. The default initializer fills bytes before the
// constructor body runs, so Des3SetKey3 reads finished data. It is seeded with a constant, so
// separate Keys objects hold the same keys.
struct Keys {
  std::vector<uint8_t> bytes = RandomBytes(24, 77);
  DesKeySchedule k1, k2, k3;
  Keys() { Des3SetKey3(bytes.data(), k1, k2, k3); }
};

// One cipher: its cascades and the single-block operations they must match.
struct CipherCase {
  // Becomes the first half of the generated test name, so it must be unique in kCiphers and
  // contain only letters, digits and underscores.
  const char* name;
  // False for a cipher that can only be decrypted here. Its encrypt and encryptBlock pointers are
  // then null, so code must test this flag before calling either.
  bool hasEncrypt;
  // The cascades are built from the keys by function pointers, so that one table can describe
  // ciphers that use one, two or three schedules. The lambdas in kCiphers capture nothing, which
  // is what lets them convert to plain pointers.
  DesCascade (*encrypt)(const Keys&);
  DesCascade (*decrypt)(const Keys&);
  // Single-block ECB operation, the reference for the bulk calls. SingleBlockResults derives the
  // CBC results from it too, so a cipher needs no single-block CBC function to be tested.
  void (*encryptBlock)(const Keys&, const uint8_t*, uint8_t*);
  void (*decryptBlock)(const Keys&, const uint8_t*, uint8_t*);
};

const CipherCase kCiphers[] = {
    {"Des", true, [](const Keys& k) { return DesEncryptCascade(k.k1); },
     [](const Keys& k) { return DesDecryptCascade(k.k1); },
     [](const Keys& k, const uint8_t* in, uint8_t* out) { DesEncryptEcb(in, out, k.k1); },
     [](const Keys& k, const uint8_t* in, uint8_t* out) { DesDecryptEcb(in, out, k.k1); }},
    {"Des3Ede", true, [](const Keys& k) { return Des3EdeEncryptCascade(k.k1, k.k2); },
     [](const Keys& k) { return Des3EdeDecryptCascade(k.k1, k.k2); },
     [](const Keys& k, const uint8_t* in, uint8_t* out) { Des3EdeEncryptEcb(in, out, k.k1, k.k2); },
     [](const Keys& k, const uint8_t* in, uint8_t* out) { Des3EdeDecryptEcb(in, out, k.k1, k.k2); }},
    {"Des3Eee", true, [](const Keys& k) { return Des3EeeEncryptCascade(k.k1, k.k2, k.k3); },
     [](const Keys& k) { return Des3EeeDecryptCascade(k.k1, k.k2, k.k3); },
     [](const Keys& k, const uint8_t* in, uint8_t* out) { Des3EeeEncryptEcb(in, out, k.k1, k.k2, k.k3); },
     [](const Keys& k, const uint8_t* in, uint8_t* out) { Des3EeeDecryptEcb(in, out, k.k1, k.k2, k.k3); }},
    {"Des2Legacy", false, nullptr, [](const Keys& k) { return Des2LegacyDecryptCascade(k.k1, k.k2); }, nullptr,
     [](const Keys& k, const uint8_t* in, uint8_t* out) { Des2LegacyDecryptEcb(in, out, k.k1, k.k2); }},
};

// Every count up to a little over two AVX-512 batches (four AVX2 ones), then counts around a few
// 16 KiB buffers: every remainder modulo both batch sizes and the four interleaved lanes.
std::vector<size_t> BlockCounts() {
  std::vector<size_t> counts;
  for (size_t n = 0; n <= 1100; ++n) counts.push_back(n);
  for (size_t n : {2047, 2048, 2049, 4095, 4096, 4097, 6143, 6144, 6145}) counts.push_back(n);
  return counts;
}
// The largest value from BlockCounts(), and the size in blocks of the buffers that the count test
// allocates once; the two must be changed together.
constexpr size_t kMaxBlocks = 6145;

// Reference output for the longest input, one vector per mode and direction. The two encrypt
// vectors stay filled with zeros for a cipher without encryption and must not be compared then.
struct Expected {
  std::vector<uint8_t> ecbEncrypt, ecbDecrypt, cbcEncrypt, cbcDecrypt;
};

// Produces the reference one block at a time. CBC is assembled here from the ECB operations and
// explicit XORs, so the chaining in the bulk code is checked against an independent construction.
// The input serves as plaintext for the encrypt results and as ciphertext for the decrypt results.
Expected SingleBlockResults(const CipherCase& c, const Keys& k, const std::vector<uint8_t>& in,
                            const std::vector<uint8_t>& iv) {
  Expected e;
  e.ecbEncrypt.resize(in.size());
  e.ecbDecrypt.resize(in.size());
  e.cbcEncrypt.resize(in.size());
  e.cbcDecrypt.resize(in.size());
  uint8_t chain[8];
  std::memcpy(chain, iv.data(), 8);
  for (size_t i = 0; i < in.size(); i += 8) {
    c.decryptBlock(k, &in[i], &e.ecbDecrypt[i]);
    // CBC decryption is the ECB result XORed with the previous ciphertext block. For i = 16 that
    // is in[8] to in[15]; the first block has no predecessor and uses the vector.
    for (int b = 0; b < 8; ++b) e.cbcDecrypt[i + b] = e.ecbDecrypt[i + b] ^ (i == 0 ? iv[b] : in[i - 8 + b]);
    if (c.hasEncrypt) {
      c.encryptBlock(k, &in[i], &e.ecbEncrypt[i]);
      uint8_t mixed[8];
      // CBC encryption mixes in the chain before the cipher runs. The XOR goes to a separate
      // buffer because in must stay intact: the next block's decryption reads it as the previous
      // ciphertext.
      for (int b = 0; b < 8; ++b) mixed[b] = in[i + b] ^ chain[b];
      c.encryptBlock(k, mixed, &e.cbcEncrypt[i]);
      std::memcpy(chain, &e.cbcEncrypt[i], 8);
    }
  }
  return e;
}

class DesBulkTest : public ::testing::TestWithParam<std::tuple<CipherCase, DesBulkPath>> {
 protected:
  // Skips before the test body runs, so no instruction the processor lacks is executed. Unlike the
  // cipher and path, the keys are not part of the fixture; each test body makes its own Keys.
  void SetUp() override {
    if (!DesBulkPathSupported(path())) GTEST_SKIP() << "this processor lacks the instructions of the path";
  }
  const CipherCase& cipher() const { return std::get<0>(GetParam()); }
  DesBulkPath path() const { return std::get<1>(GetParam()); }
};

// The chaining value after n blocks: the last ciphertext block, or the starting value for none.
std::vector<uint8_t> ChainAfter(const std::vector<uint8_t>& ciphertext, size_t n, const std::vector<uint8_t>& iv) {
  // Guards against n - 1 wrapping around for n = 0, where no block was processed and the chain
  // must be unchanged. For n = 2 the result is bytes 8 to 15.
  if (n == 0) return iv;
  return {ciphertext.begin() + 8 * (n - 1), ciphertext.begin() + 8 * n};
}

// Compares a call for each count with a prefix of one long reference. That works because neither
// ECB nor CBC lets a later block influence an earlier one.
TEST_P(DesBulkTest, EveryBlockCountMatchesTheSingleBlockOperations) {
  Keys k;
  const auto in = RandomBytes(8 * kMaxBlocks, 5);
  const auto iv = RandomBytes(8, 6);
  const Expected e = SingleBlockResults(cipher(), k, in, iv);
  const DesCascade decrypt = cipher().decrypt(k);
  std::vector<uint8_t> out(in.size());
  for (size_t n : BlockCounts()) {
    const size_t bytes = 8 * n;
    // DesEcbBlocks has no direction argument: the cascade carries it, so the same function serves
    // the encryption check below.
    DesEcbBlocks(decrypt, in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), e.ecbDecrypt.data(), bytes)) << "ECB decrypt, blocks " << n;

    std::vector<uint8_t> chain = iv;
    DesCbcDecryptBlocks(decrypt, chain.data(), in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), e.cbcDecrypt.data(), bytes)) << "CBC decrypt, blocks " << n;
    ASSERT_EQ(chain, ChainAfter(in, n, iv)) << "CBC decrypt chain, blocks " << n;

    // The decrypt checks come first so that a cipher without encryption still gets them for each
    // count before the loop moves on.
    if (!cipher().hasEncrypt) continue;
    const DesCascade encrypt = cipher().encrypt(k);
    DesEcbBlocks(encrypt, in.data(), out.data(), n, path());
    ASSERT_EQ(0, std::memcmp(out.data(), e.ecbEncrypt.data(), bytes)) << "ECB encrypt, blocks " << n;

    chain = iv;
    // Takes no path, since each block waits for the ciphertext of the previous one. The results
    // are therefore compared again, unchanged, in the instances for the different paths.
    DesCbcEncryptBlocks(encrypt, chain.data(), in.data(), out.data(), n);
    ASSERT_EQ(0, std::memcmp(out.data(), e.cbcEncrypt.data(), bytes)) << "CBC encrypt, blocks " << n;
    // The chain after encrypting is the last output block, whereas after decrypting it is the last
    // input block, hence the different first arguments in the two checks.
    ASSERT_EQ(chain, ChainAfter(e.cbcEncrypt, n, iv)) << "CBC encrypt chain, blocks " << n;
  }
}

TEST_P(DesBulkTest, InPlaceGivesTheSameBytes) {
  Keys k;
  const auto iv = RandomBytes(8, 9);
  const DesCascade decrypt = cipher().decrypt(k);
  // 512 and 1024 are whole batches of the wider path; 515 and 2051 leave 3 blocks over after one
  // and four of them, so a remainder follows a batch whose input has already been overwritten.
  for (size_t n : {1, 3, 4, 5, 512, 515, 1024, 2048, 2051}) {
    const auto in = RandomBytes(8 * n, uint32_t(n));
    std::vector<uint8_t> separate(in.size()), inPlace = in;
    std::vector<uint8_t> chainSeparate = iv, chainInPlace = iv;
    DesCbcDecryptBlocks(decrypt, chainSeparate.data(), in.data(), separate.data(), n, path());
    DesCbcDecryptBlocks(decrypt, chainInPlace.data(), inPlace.data(), inPlace.data(), n, path());
    EXPECT_EQ(separate, inPlace) << "CBC decrypt, blocks " << n;
    // The chain must be the last ciphertext block even though the in-place call has replaced that
    // block with plaintext.
    EXPECT_EQ(chainSeparate, chainInPlace);

    // The CBC call left plaintext in inPlace, so the original input is restored to give both ECB
    // calls the same data.
    inPlace = in;
    DesEcbBlocks(decrypt, in.data(), separate.data(), n, path());
    DesEcbBlocks(decrypt, inPlace.data(), inPlace.data(), n, path());
    EXPECT_EQ(separate, inPlace) << "ECB, blocks " << n;
  }
}

TEST_P(DesBulkTest, BuffersChainIntoOneStream) {
  Keys k;
  const size_t blocks = 3000;
  const auto in = RandomBytes(8 * blocks, 21);
  const auto iv = RandomBytes(8, 22);
  const DesCascade decrypt = cipher().decrypt(k);
  std::vector<uint8_t> whole(in.size()), pieces(in.size());

  std::vector<uint8_t> chain = iv;
  DesCbcDecryptBlocks(decrypt, chain.data(), in.data(), whole.data(), blocks, path());
  chain = iv;
  size_t done = 0;
  // These add up to 3000 blocks, and so do the encryption pieces below. The cuts fall at blocks
  // 600, 601 and 2000, none a multiple of 512, so the pieces are batched differently from the
  // single call while the chain runs on through them.
  for (size_t piece : {600, 1, 1399, 1000}) {
    DesCbcDecryptBlocks(decrypt, chain.data(), &in[8 * done], &pieces[8 * done], piece, path());
    done += piece;
  }
  EXPECT_EQ(whole, pieces);

  // A cipher without encryption ends here, before its null encrypt pointer could be called.
  if (!cipher().hasEncrypt) return;
  const DesCascade encrypt = cipher().encrypt(k);
  chain = iv;
  DesCbcEncryptBlocks(encrypt, chain.data(), in.data(), whole.data(), blocks);
  chain = iv;
  done = 0;
  for (size_t piece : {1, 700, 1299, 1000}) {
    DesCbcEncryptBlocks(encrypt, chain.data(), &in[8 * done], &pieces[8 * done], piece);
    done += piece;
  }
  EXPECT_EQ(whole, pieces);
  // Closes the loop: decrypting the single-call ciphertext from the original vector must give back
  // the input. The results in pieces have been compared by now, so the buffer can be reused.
  chain = iv;
  DesCbcDecryptBlocks(decrypt, chain.data(), whole.data(), pieces.data(), blocks, path());
  EXPECT_EQ(pieces, in);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<CipherCase, DesBulkPath>>& info) {
  // Looked up by the numeric value of the path, so the order has to follow the enumerator values,
  // and a new path needs an entry here. A value of 1 with the first cipher gives "Des_Portable".
  static const char* const kPathNames[] = {"Best", "Portable", "Avx512Bitslice", "Avx2Bitslice"};
  return std::string(std::get<0>(info.param).name) + "_" + kPathNames[int(std::get<1>(info.param))];
}

// Combines four ciphers with four paths into 16 instances of each test above.
INSTANTIATE_TEST_SUITE_P(AllCiphersAndPaths, DesBulkTest,
                         ::testing::Combine(::testing::ValuesIn(kCiphers),
                                            ::testing::Values(DesBulkPath::Portable, DesBulkPath::Avx512Bitslice,
                                                              DesBulkPath::Avx2Bitslice, DesBulkPath::Best)),
                         CaseName);

// OpenSSL's own CBC for single DES and two-key EDE, over many blocks in both directions.
TEST(DesBulkOpenSslCrossCheck, CbcAgreesWithOpenSsl) {
  for (uint32_t seed = 0; seed < 20; ++seed) {
    // Goes from 1 to 1844 blocks in steps of 97, so the sizes lie on both sides of several batch
    // limits.
    const size_t blocks = 1 + seed * 97;
    const auto key = RandomBytes(16, 300 + seed);
    const auto in = RandomBytes(8 * blocks, 400 + seed);
    const auto iv = RandomBytes(8, 500 + seed);
    DesKeySchedule k1, k2;
    Des3SetKey2(key.data(), k1, k2);
    DES_key_schedule s1, s2;
    // The unchecked form is needed because the random key bytes do not generally have odd parity,
    // which the checked form would reject.
    DES_set_key_unchecked(OpenSslKey(key.data()), &s1);
    DES_set_key_unchecked(OpenSslKey(key.data() + 8), &s2);

    for (bool ede : {false, true}) {
      std::vector<uint8_t> ours(in.size()), theirs(in.size()), ourChain = iv;
      DES_cblock theirChain;
      // DES_cblock is an array type and cannot be assigned, so the vector is copied in as bytes.
      std::memcpy(theirChain, iv.data(), 8);
      const DesCascade encrypt = ede ? Des3EdeEncryptCascade(k1, k2) : DesEncryptCascade(k1);
      const DesCascade decrypt = ede ? Des3EdeDecryptCascade(k1, k2) : DesDecryptCascade(k1);
      DesCbcEncryptBlocks(encrypt, ourChain.data(), in.data(), ours.data(), blocks);
      if (ede) {
        // Two-key EDE is the three-key form with the first schedule used again as the third.
        DES_ede3_cbc_encrypt(in.data(), theirs.data(), long(in.size()), &s1, &s2, &s1, &theirChain, DES_ENCRYPT);
      } else {
        DES_ncbc_encrypt(in.data(), theirs.data(), long(in.size()), &s1, &theirChain, DES_ENCRYPT);
      }
      ASSERT_EQ(ours, theirs) << "encrypt, ede " << ede << ", blocks " << blocks;

      // The calls above have moved both chains on to the last ciphertext block, so both return to
      // the starting value before the decryption.
      ourChain = iv;
      std::memcpy(theirChain, iv.data(), 8);
      // No path is passed here, so the default applies; the parameterized tests cover the explicit
      // paths.
      DesCbcDecryptBlocks(decrypt, ourChain.data(), in.data(), ours.data(), blocks);
      if (ede) {
        DES_ede3_cbc_encrypt(in.data(), theirs.data(), long(in.size()), &s1, &s2, &s1, &theirChain, DES_DECRYPT);
      } else {
        DES_ncbc_encrypt(in.data(), theirs.data(), long(in.size()), &s1, &theirChain, DES_DECRYPT);
      }
      ASSERT_EQ(ours, theirs) << "decrypt, ede " << ede << ", blocks " << blocks;
    }
  }
}

// Three-key EEE has no OpenSSL twin: its CBC is built here from OpenSSL's single DES.
TEST(DesBulkOpenSslCrossCheck, EeeCbcAgreesWithOpenSslSingleDes) {
  for (uint32_t seed = 0; seed < 10; ++seed) {
    const size_t blocks = 1 + seed * 131;
    const auto key = RandomBytes(24, 900 + seed);
    const auto in = RandomBytes(8 * blocks, 1000 + seed);
    const auto iv = RandomBytes(8, 1100 + seed);
    DesKeySchedule k1, k2, k3;
    Des3SetKey3(key.data(), k1, k2, k3);
    DES_key_schedule s[3];
    // Key i occupies bytes 8 * i to 8 * i + 7, the same split that Des3SetKey3 makes of the 24
    // bytes.
    for (int i = 0; i < 3; ++i) DES_set_key_unchecked(OpenSslKey(key.data() + 8 * i), &s[i]);

    std::vector<uint8_t> theirEncrypt(in.size()), theirDecrypt(in.size());
    DES_cblock chain, block;
    std::memcpy(chain, iv.data(), 8);
    for (size_t i = 0; i < in.size(); i += 8) {
      for (int b = 0; b < 8; ++b) block[b] = in[i + b] ^ chain[b];
      // Three encryptions in key order, all in place in block. The chaining XOR happens once,
      // before the first; the values between the stages do not take part in the chain.
      for (int k = 0; k < 3; ++k) DES_ecb_encrypt(&block, &block, &s[k], DES_ENCRYPT);
      std::memcpy(chain, block, 8);
      std::memcpy(&theirEncrypt[i], block, 8);
    }
    for (size_t i = 0; i < in.size(); i += 8) {
      std::memcpy(block, &in[i], 8);
      // Decryption peels off the stages in reverse, starting with the third key. The vector is
      // XORed in once, after the last stage.
      for (int k = 2; k >= 0; --k) DES_ecb_encrypt(&block, &block, &s[k], DES_DECRYPT);
      for (int b = 0; b < 8; ++b) theirDecrypt[i + b] = block[b] ^ (i == 0 ? iv[b] : in[i - 8 + b]);
    }

    std::vector<uint8_t> ours(in.size()), ourChain = iv;
    DesCbcEncryptBlocks(Des3EeeEncryptCascade(k1, k2, k3), ourChain.data(), in.data(), ours.data(), blocks);
    ASSERT_EQ(ours, theirEncrypt) << "encrypt, blocks " << blocks;
    // The encryption advanced ourChain, so it is set back before the same input is decrypted as
    // ciphertext.
    ourChain = iv;
    DesCbcDecryptBlocks(Des3EeeDecryptCascade(k1, k2, k3), ourChain.data(), in.data(), ours.data(), blocks);
    ASSERT_EQ(ours, theirDecrypt) << "decrypt, blocks " << blocks;
  }
}

}  // namespace
}  // namespace tessaro::test
