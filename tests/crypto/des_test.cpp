// DES and Triple DES single-block operations: published vectors, the properties of the cascades, and
// agreement with OpenSSL on random keys and blocks.

#include "crypto/des.h"

#include <gtest/gtest.h>
#include <openssl/des.h>

#include <cstring>
#include <string>

#include "tests/crypto/crypto_test_util.h"

namespace tessaro::test {
namespace {

// OpenSSL declares its key blocks without const; the key is only read.
DES_cblock* OpenSslKey(const uint8_t* key) { return reinterpret_cast<DES_cblock*>(const_cast<uint8_t*>(key)); }

// A published triple in hexadecimal. The test compares the text of plain and cipher directly with
// ToHex output, so letter case matters.
struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS 46 worked examples, the NBS variable-plaintext and variable-key known-answer tables (key
// 0101...01, and plaintext zero), and Eric Young's set of 34 key and block pairs.
const KnownAnswer kDesVectors[] = {
#include "tests/crypto/des_vectors.inc"
};

class DesKnownAnswerTest : public ::testing::TestWithParam<KnownAnswer> {};

// Each vector is checked in both directions. The decryption runs on the block just encrypted, in
// place, so a failure of the first check normally brings down the second as well.
TEST_P(DesKnownAnswerTest, EncryptsToThePublishedBlockAndBack) {
  const auto key = FromHex(GetParam().key);
  const auto plain = FromHex(GetParam().plain);
  DesKeySchedule k1;
  DesSetKey(key.data(), k1);
  uint8_t block[8];
  DesEncryptEcb(plain.data(), block, k1);
  EXPECT_EQ(ToHex(block, 8), GetParam().cipher);
  DesDecryptEcb(block, block, k1);
  EXPECT_EQ(ToHex(block, 8), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Published, DesKnownAnswerTest, ::testing::ValuesIn(kDesVectors));

// Random material for the property tests: three keys and two blocks.
struct Material {
  // The three values use different seeds, so they are unrelated but the same in each test. Members
  // are initialized before the constructor body, which then expands the 24 key bytes into k1, k2
  // and k3.
  std::vector<uint8_t> key = RandomBytes(24, 11);
  std::vector<uint8_t> x = RandomBytes(8, 12);
  std::vector<uint8_t> iv = RandomBytes(8, 13);
  DesKeySchedule k1, k2, k3;
  Material() { Des3SetKey3(key.data(), k1, k2, k3); }
};

// DES uses seven bits of each key byte; the lowest is parity. The loop flips that bit in the first
// eight bytes, the ones k1 is made from, so both schedules must encrypt alike.
TEST(DesProperties, ParityBitsDoNotChangeTheCipher) {
  Material m;
  auto flipped = m.key;
  for (int i = 0; i < 8; ++i) flipped[i] ^= 1;
  DesKeySchedule other;
  DesSetKey(flipped.data(), other);
  uint8_t a[8], b[8];
  DesEncryptEcb(m.x.data(), a, m.k1);
  DesEncryptEcb(m.x.data(), b, other);
  EXPECT_EQ(0, std::memcmp(a, b, 8));
}

// With one key throughout, the middle decryption cancels the first encryption and a single
// encryption is left. This is what makes EDE compatible with single DES.
TEST(DesProperties, EdeWithEqualKeysIsSingleDes) {
  Material m;
  uint8_t single[8], ede[8];
  DesEncryptEcb(m.x.data(), single, m.k1);
  Des3EdeEncryptEcb(m.x.data(), ede, m.k1, m.k1);
  EXPECT_EQ(0, std::memcmp(single, ede, 8));
}

// EEE has no decryption in the middle, so nothing cancels. The single result is kept in its own
// buffer because the last check needs it again.
TEST(DesProperties, EeeWithEqualKeysIsThreeEncryptionsNotOne) {
  Material m;
  uint8_t three[8], once[8], eee[8];
  DesEncryptEcb(m.x.data(), once, m.k1);
  DesEncryptEcb(once, three, m.k1);
  DesEncryptEcb(three, three, m.k1);
  Des3EeeEncryptEcb(m.x.data(), eee, m.k1, m.k1, m.k1);
  EXPECT_EQ(0, std::memcmp(three, eee, 8));
  EXPECT_NE(0, std::memcmp(once, eee, 8));
}

// The test with equal keys cannot detect a wrong order. Three different keys can, since DES
// encryptions under different keys do not in general commute.
TEST(DesProperties, EeeAppliesK1First) {
  Material m;
  uint8_t expected[8], eee[8];
  DesEncryptEcb(m.x.data(), expected, m.k1);
  DesEncryptEcb(expected, expected, m.k2);
  DesEncryptEcb(expected, expected, m.k3);
  Des3EeeEncryptEcb(m.x.data(), eee, m.k1, m.k2, m.k3);
  EXPECT_EQ(0, std::memcmp(expected, eee, 8));
}

// Builds y by encrypting with k1 and then k2, so the function under test has to undo k2 first and
// k1 second to recover x.
TEST(DesProperties, LegacyDoubleDesInvertsK1ThenK2) {
  Material m;
  uint8_t y[8], back[8];
  DesEncryptEcb(m.x.data(), y, m.k1);
  DesEncryptEcb(y, y, m.k2);
  Des2LegacyDecryptEcb(y, back, m.k1, m.k2);
  EXPECT_EQ(0, std::memcmp(back, m.x.data(), 8));

  // The other order is a different function.
  DesEncryptEcb(m.x.data(), y, m.k2);
  // With the stages swapped, the same call peels off the wrong key first and must not return x.
  // This would catch an implementation that takes its keys in the opposite order.
  DesEncryptEcb(y, y, m.k1);
  Des2LegacyDecryptEcb(y, back, m.k1, m.k2);
  EXPECT_NE(0, std::memcmp(back, m.x.data(), 8));
}

// The random block serves directly as ciphertext, since DES accepts any 8 bytes in either
// direction.
TEST(DesProperties, LegacyTripleDesIsEeeDecryption) {
  Material m;
  uint8_t legacy[8], eee[8];
  Des3LegacyDecryptEcb(m.x.data(), legacy, m.k1, m.k2, m.k3);
  Des3EeeDecryptEcb(m.x.data(), eee, m.k1, m.k2, m.k3);
  EXPECT_EQ(0, std::memcmp(legacy, eee, 8));
}

// Every operation on one block, with the ECB function it is built from, for the CBC and inverse checks.
struct BlockOperation {
  const char* name;
  // Together with decrypt, selects how the expected value is built: no XOR for ECB, XOR before the
  // cipher for CBC encryption, XOR after it for CBC decryption.
  bool cbc;
  bool decrypt;
  // The operation under test. It takes a vector in both modes so that ECB and CBC rows share one
  // signature.
  void (*run)(const Material&, const uint8_t* in, uint8_t* out, const uint8_t* iv);
  // The ECB function of the same cipher and direction.
  void (*ecb)(const Material&, const uint8_t* in, uint8_t* out);
  // The ECB function of the inverse direction.
  void (*inverse)(const Material&, const uint8_t* in, uint8_t* out);
};

// These six adapters give the ciphers one signature by taking their schedules from Material:
// single DES uses k1, EDE uses k1 and k2, EEE uses all three. They fill the ecb and inverse
// columns of kOperations.
void Des1E(const Material& m, const uint8_t* in, uint8_t* out) { DesEncryptEcb(in, out, m.k1); }
void Des1D(const Material& m, const uint8_t* in, uint8_t* out) { DesDecryptEcb(in, out, m.k1); }
void EdeE(const Material& m, const uint8_t* in, uint8_t* out) { Des3EdeEncryptEcb(in, out, m.k1, m.k2); }
void EdeD(const Material& m, const uint8_t* in, uint8_t* out) { Des3EdeDecryptEcb(in, out, m.k1, m.k2); }
void EeeE(const Material& m, const uint8_t* in, uint8_t* out) { Des3EeeEncryptEcb(in, out, m.k1, m.k2, m.k3); }
void EeeD(const Material& m, const uint8_t* in, uint8_t* out) { Des3EeeDecryptEcb(in, out, m.k1, m.k2, m.k3); }

// The operations under test, with the iv argument ignored by the ECB ones.
void RunDesEncryptEcb(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t*) { Des1E(m, in, out); }
void RunDesDecryptEcb(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t*) { Des1D(m, in, out); }
// Passes the vector through to the library's CBC step, without going through the ECB adapters;
// those supply the expected value instead.
void RunDesEncryptCbc(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t* iv) {
  DesEncryptCbc(in, out, iv, m.k1);
}
void RunDesDecryptCbc(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t* iv) {
  DesDecryptCbc(in, out, iv, m.k1);
}
void RunDes3EdeEncryptEcb(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t*) { EdeE(m, in, out); }
void RunDes3EdeDecryptEcb(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t*) { EdeD(m, in, out); }
void RunDes3EdeEncryptCbc(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t* iv) {
  Des3EdeEncryptCbc(in, out, iv, m.k1, m.k2);
}
void RunDes3EdeDecryptCbc(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t* iv) {
  Des3EdeDecryptCbc(in, out, iv, m.k1, m.k2);
}
void RunDes3EeeEncryptEcb(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t*) { EeeE(m, in, out); }
void RunDes3EeeDecryptEcb(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t*) { EeeD(m, in, out); }
void RunDes3EeeEncryptCbc(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t* iv) {
  Des3EeeEncryptCbc(in, out, iv, m.k1, m.k2, m.k3);
}
void RunDes3EeeDecryptCbc(const Material& m, const uint8_t* in, uint8_t* out, const uint8_t* iv) {
  Des3EeeDecryptCbc(in, out, iv, m.k1, m.k2, m.k3);
}

// Each row must pair run with the ECB function of its own direction and then the opposite one, so
// the last two columns trade places between encrypt and decrypt rows. A mismatched pair would make
// the inverse or the XOR test fail for that row.
const BlockOperation kOperations[] = {
    {"DesEncryptEcb", false, false, RunDesEncryptEcb, Des1E, Des1D},
    {"DesDecryptEcb", false, true, RunDesDecryptEcb, Des1D, Des1E},
    {"DesEncryptCbc", true, false, RunDesEncryptCbc, Des1E, Des1D},
    {"DesDecryptCbc", true, true, RunDesDecryptCbc, Des1D, Des1E},
    {"Des3EdeEncryptEcb", false, false, RunDes3EdeEncryptEcb, EdeE, EdeD},
    {"Des3EdeDecryptEcb", false, true, RunDes3EdeDecryptEcb, EdeD, EdeE},
    {"Des3EdeEncryptCbc", true, false, RunDes3EdeEncryptCbc, EdeE, EdeD},
    {"Des3EdeDecryptCbc", true, true, RunDes3EdeDecryptCbc, EdeD, EdeE},
    {"Des3EeeEncryptEcb", false, false, RunDes3EeeEncryptEcb, EeeE, EeeD},
    {"Des3EeeDecryptEcb", false, true, RunDes3EeeDecryptEcb, EeeD, EeeE},
    {"Des3EeeEncryptCbc", true, false, RunDes3EeeEncryptCbc, EeeE, EeeD},
    {"Des3EeeDecryptCbc", true, true, RunDes3EeeDecryptCbc, EeeD, EeeE},
};

class DesOperationTest : public ::testing::TestWithParam<BlockOperation> {};

// Uses the ecb and inverse columns and not run, so it establishes that the functions the next test
// relies on for its expected values undo each other.
TEST_P(DesOperationTest, IsInvertedByTheOtherDirection) {
  Material m;
  uint8_t y[8], back[8];
  GetParam().ecb(m, m.x.data(), y);
  GetParam().inverse(m, y, back);
  EXPECT_EQ(0, std::memcmp(back, m.x.data(), 8));
}

// Computes the expected block from the ECB function, placing the XOR by mode and direction, and
// then compares it with run. The copy of the vector made at the start shows whether the operation
// wrote to it.
TEST_P(DesOperationTest, CbcXorsTheVectorOnTheRightSideAndLeavesItUnchanged) {
  Material m;
  const auto ivBefore = m.iv;
  uint8_t expected[8], out[8];
  if (!GetParam().cbc) {
    GetParam().ecb(m, m.x.data(), expected);
  } else if (GetParam().decrypt) {
    // For decryption the cipher sees the raw input, and the vector is applied to its output.
    GetParam().ecb(m, m.x.data(), expected);
    for (int i = 0; i < 8; ++i) expected[i] ^= m.iv[i];
  } else {
    uint8_t mixed[8];
    // For encryption the vector is mixed into the input first; a separate buffer keeps m.x intact
    // for the call to run below.
    for (int i = 0; i < 8; ++i) mixed[i] = m.x[i] ^ m.iv[i];
    GetParam().ecb(m, mixed, expected);
  }
  GetParam().run(m, m.x.data(), out, m.iv.data());
  EXPECT_EQ(0, std::memcmp(out, expected, 8));
  EXPECT_EQ(m.iv, ivBefore);
}

// Runs the operation once with separate buffers and once with input and output the same. An
// operation that wrote output before it had finished reading its input would give different bytes.
// Both calls rely on the vector staying unchanged between them.
TEST_P(DesOperationTest, WorksInPlace) {
  Material m;
  uint8_t separate[8], inPlace[8];
  std::memcpy(inPlace, m.x.data(), 8);
  GetParam().run(m, m.x.data(), separate, m.iv.data());
  GetParam().run(m, inPlace, inPlace, m.iv.data());
  EXPECT_EQ(0, std::memcmp(separate, inPlace, 8));
}

// The row's name becomes the test name, so names in kOperations must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(All, DesOperationTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// OpenSSL's single DES and EDE, and EEE composed from its single DES.
void ReferenceEcb(const uint8_t* key, int keys, bool ede, bool decrypt, const uint8_t* in, uint8_t* out) {
  // Fills the first keys schedules and leaves the rest uninitialized. A caller with two keys must
  // therefore set ede, because the EEE branches below read all three.
  DES_key_schedule s[3];
  for (int i = 0; i < keys; ++i) DES_set_key_unchecked(OpenSslKey(key + 8 * i), &s[i]);
  // The input is copied to out and the OpenSSL calls then work there in place, which lets the EEE
  // loops feed each stage into the next without a temporary.
  auto* o = reinterpret_cast<DES_cblock*>(out);
  std::memcpy(out, in, 8);
  if (keys == 1) {
    DES_ecb_encrypt(o, o, &s[0], decrypt ? DES_DECRYPT : DES_ENCRYPT);
  } else if (ede) {
    // Two-key EDE passes the first schedule again as the third.
    DES_ecb3_encrypt(o, o, &s[0], &s[1], &s[0], decrypt ? DES_DECRYPT : DES_ENCRYPT);
  } else if (!decrypt) {
    for (int i = 0; i < 3; ++i) DES_ecb_encrypt(o, o, &s[i], DES_ENCRYPT);
  } else {
    // Undoes the encryption loop above, so it starts from the last key.
    for (int i = 2; i >= 0; --i) DES_ecb_encrypt(o, o, &s[i], DES_DECRYPT);
  }
}

// Key seeds run from 1000 to 1299 and block seeds from 5000 to 5299, so the two ranges do not
// overlap and a block is not made from the same random sequence as a key.
TEST(DesOpenSslCrossCheck, RandomKeysAndBlocksAgree) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    const auto key = RandomBytes(24, 1000 + seed);
    const auto x = RandomBytes(8, 5000 + seed);
    DesKeySchedule k1, k2, k3;
    Des3SetKey3(key.data(), k1, k2, k3);
    uint8_t ours[8], theirs[8];
    // The number of keys picks the cipher: one is single DES, two is EDE, three is EEE, each in
    // both directions. A new combination needs a matching line in the loop, or ours would keep the
    // result of the case before it.
    const struct {
      int keys;
      bool ede, decrypt;
    } cases[] = {{1, false, false}, {1, false, true},  {2, true, false},
                 {2, true, true},   {3, false, false}, {3, false, true}};
    for (const auto& c : cases) {
      if (c.keys == 1) (c.decrypt ? DesDecryptEcb : DesEncryptEcb)(x.data(), ours, k1);
      if (c.keys == 2) (c.decrypt ? Des3EdeDecryptEcb : Des3EdeEncryptEcb)(x.data(), ours, k1, k2);
      if (c.keys == 3) (c.decrypt ? Des3EeeDecryptEcb : Des3EeeEncryptEcb)(x.data(), ours, k1, k2, k3);
      ReferenceEcb(key.data(), c.keys, c.ede, c.decrypt, x.data(), theirs);
      // Compares hexadecimal text rather than using memcmp, so that a failure prints both blocks
      // along with the seed that reproduces them.
      ASSERT_EQ(ToHex(ours, 8), ToHex(theirs, 8)) << "seed " << seed << " keys " << c.keys << " decrypt " << c.decrypt;
    }
  }
}

}  // namespace
}  // namespace tessaro::test
