// RIPEMD-160: the published vectors, the padding boundaries, the file form and agreement with OpenSSL.

#include "crypto/ripemd160.h"

#include <gtest/gtest.h>
#include <openssl/ripemd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/crypto/crypto_test_util.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {
namespace {

// Checks RIPEMD-160 along three paths that must agree: a whole buffer, a file, and blocks
// compressed one by one. Digests are turned into hexadecimal text and compared with published
// values or with what OpenSSL computes for the same bytes. The file form also reports through the
// global LastErrorCode, so tests set that code before calling it. In the block-wise path the order
// is fixed: initialize, compress full blocks, finish with the tail and total length, then extract
// the digest.
std::string DigestOf(const std::string& message) {
  uint8_t digest[kRmd160DigestSize];
  Rmd160Buffer(reinterpret_cast<const uint8_t*>(message.data()), message.size(), digest);
  return ToHex(digest, sizeof digest);
}

// Independent reference for lengths that have no published vector. It goes through the same ToHex
// as DigestOf, so the texts differ only if the digests do.
std::string OpenSslDigestOf(const std::string& message) {
  uint8_t digest[RIPEMD160_DIGEST_LENGTH];
  RIPEMD160(reinterpret_cast<const uint8_t*>(message.data()), message.size(), digest);
  return ToHex(digest, sizeof digest);
}

struct Vector {
  std::string message;
  // Upper-case hexadecimal, as ToHex writes it; the comparison is textual, so lower-case digits
  // would fail.
  const char* digest;
};

// The test vectors published with RIPEMD-160.
const Vector kVectors[] = {
    {"", "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
    {"a", "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
    {"abc", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
    {"message digest", "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
    {"abcdefghijklmnopqrstuvwxyz", "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12A053384A9C0C88E405A06C27DCF49ADA62EB2B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "B0E20B6E3116640286ED3A87A5713079B21F5189"},
    {std::string("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
     "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"},
    {std::string(1000000, 'a'), "52783243C1697BDBE16D37F97F68F08325DC1528"},
};

class Rmd160VectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(Rmd160VectorTest, BufferGivesThePublishedDigest) { EXPECT_EQ(DigestOf(GetParam().message), GetParam().digest); }

TEST_P(Rmd160VectorTest, FileGivesThePublishedDigest) {
  TempDir dir;
  const std::string path = dir.Write("message", GetParam().message);
  // Preset to a nonzero value so that the final check proves a successful call resets the code.
  LastErrorCode = 99;
  uint8_t digest[kRmd160DigestSize];
  ASSERT_NE(0, Rmd160File(path, digest));
  EXPECT_EQ(ToHex(digest, sizeof digest), GetParam().digest);
  EXPECT_EQ(0u, LastErrorCode.load());
}

INSTANTIATE_TEST_SUITE_P(Published, Rmd160VectorTest, ::testing::ValuesIn(kVectors));

// Lengths around the padding boundary (55/56 bytes in the last block), block multiples and the file
// form's 1,024-byte chunks.
class Rmd160LengthTest : public ::testing::TestWithParam<size_t> {};

// The length doubles as the seed, so a failing length can be rerun with the same data.
TEST_P(Rmd160LengthTest, BufferAndFileAgreeWithOpenSsl) {
  const auto bytes = RandomBytes(GetParam(), uint32_t(GetParam()));
  const std::string message(bytes.begin(), bytes.end());
  const std::string expected = OpenSslDigestOf(message);
  EXPECT_EQ(DigestOf(message), expected);

  TempDir dir;
  uint8_t digest[kRmd160DigestSize];
  ASSERT_NE(0, Rmd160File(dir.Write("data", message), digest));
  EXPECT_EQ(ToHex(digest, sizeof digest), expected);
}

// Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 still fits one block, while
// 56 forces a second. 119 and 120 repeat this one block later, and 1080 = 1024 + 56 repeats it
// after a full file chunk.
INSTANTIATE_TEST_SUITE_P(Boundaries, Rmd160LengthTest,
                         ::testing::Values(0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1023, 1024, 1025, 1080, 2048,
                                           4097, 100000));

TEST(Rmd160, PiecewiseCompressionMatchesTheBuffer) {
  // 337 bytes: five full blocks for the loop and a 17-byte tail for Rmd160Finish.
  const auto data = RandomBytes(64 * 5 + 17, 3);
  Rmd160State state;
  Rmd160Init(state);
  for (size_t offset = 0; offset + 64 <= data.size(); offset += 64) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
      // Words are assembled little-endian whatever the host's byte order: bytes 01 02 03 04 become
      // 0x04030201.
      words[i] = uint32_t(data[offset + 4 * i]) | uint32_t(data[offset + 4 * i + 1]) << 8 |
                 uint32_t(data[offset + 4 * i + 2]) << 16 | uint32_t(data[offset + 4 * i + 3]) << 24;
    }
    Rmd160Compress(state, words);
  }
  // The pointer is to the tail, but the length is the total of 337, since the padding records the
  // whole message; the tail's size follows as 337 mod 64 = 17.
  Rmd160Finish(state, data.data() + 64 * 5, uint32_t(data.size()), 0);
  uint8_t piecewise[kRmd160DigestSize], whole[kRmd160DigestSize];
  Rmd160Digest(state, piecewise);
  Rmd160Buffer(data.data(), data.size(), whole);
  EXPECT_EQ(ToHex(piecewise, 20), ToHex(whole, 20));
}

TEST(Rmd160, LengthHighWordEntersThePadding) {
  // Same tail, different high length words: the padding carries all 64 bits of the bit count.
  Rmd160State a, b;
  Rmd160Init(a);
  Rmd160Init(b);
  // Both lengths, 0 and 2^32 bytes, are multiples of 64, so there is no tail to read and null can
  // be passed.
  Rmd160Finish(a, nullptr, 0, 0);
  Rmd160Finish(b, nullptr, 0, 1);
  EXPECT_NE(0, std::memcmp(a.h, b.h, sizeof a.h));
}

TEST(Rmd160, MissingFileSetsTheOpenFailureCode) {
  TempDir dir;
  // Cleared first so that 2014 must come from this call.
  LastErrorCode = 0;
  uint8_t digest[kRmd160DigestSize];
  EXPECT_EQ(0, Rmd160File(dir.File("missing"), digest));
  EXPECT_EQ(2014u, LastErrorCode.load());
}

}  // namespace
}  // namespace tessaro::test
