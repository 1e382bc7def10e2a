// The file cipher passes: the encrypted stream's sizes and trailer in every variant and mode, round
// trips, the CRC-32 and length left for the caller, damaged streams, abort and the failure messages.

#include "crypto/file_cipher.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/cipher_stream.h"
#include "crypto/des.h"
#include "platform/errors.h"
#include "platform/report.h"
#include "tests/crypto/crypto_test_util.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {
namespace {

// One cipher, mode and order a pass can run.
struct PassCase {
  const char* name;
  // Selects bf() over des() in RunPass. When it is true, variant and order are not passed on, so
  // their values in the two Blowfish rows have no effect.
  bool blowfish;
  DesVariant variant;
  CipherMode mode;
  DesOrder order;
};

// The legacy variants appear only with ECB. Their order is Ede throughout, yet
// BlocksAreThePlaintextUnderTheChosenCipher deciphers LegacyDes3 with the EEE routine: for a
// legacy variant the variant decides the routine, not the order. The names become parts of test
// names, so they must stay unique and hold only letters, digits or underscores.
const PassCase kPassCases[] = {
    {"DesEcb", false, DesVariant::Des, CipherMode::Ecb, DesOrder::Ede},
    {"DesCbc", false, DesVariant::Des, CipherMode::Cbc, DesOrder::Ede},
    {"Des3EdeEcb", false, DesVariant::TripleDes, CipherMode::Ecb, DesOrder::Ede},
    {"Des3EdeCbc", false, DesVariant::TripleDes, CipherMode::Cbc, DesOrder::Ede},
    {"Des3EeeEcb", false, DesVariant::TripleDes, CipherMode::Ecb, DesOrder::Eee},
    {"Des3EeeCbc", false, DesVariant::TripleDes, CipherMode::Cbc, DesOrder::Eee},
    {"LegacyDes1", false, DesVariant::LegacyDes1, CipherMode::Ecb, DesOrder::Ede},
    {"LegacyDes2", false, DesVariant::LegacyDes2, CipherMode::Ecb, DesOrder::Ede},
    {"LegacyDes3", false, DesVariant::LegacyDes3, CipherMode::Ecb, DesOrder::Ede},
    {"BlowfishEcb", true, DesVariant::Des, CipherMode::Ecb, DesOrder::Ede},
    {"BlowfishCbc", true, DesVariant::Des, CipherMode::Cbc, DesOrder::Ede},
};

// 56 bytes is the full Blowfish key length used here. The DES passes take the same text and use
// just its leading 8, 16 or 24 bytes, so one key serves all rows.
const std::string kKeyHex = ToHex(RandomBytes(56, 1).data(), 56);
const std::string kIvHex = "0123456789ABCDEF";

// Runs one row through the matching file pass and returns that pass's own result, where 0 means
// failure. The IV follows from the mode: kIvHex for CBC, an empty string for ECB. An owner is
// needed only where a test inspects the messages.
int RunPass(const PassCase& c, const std::string& in, const std::string& out, CipherDirection direction,
            FilePassResult& result, UiSink* owner = nullptr, FilePassOptions options = {},
            const std::string& keyHex = kKeyHex) {
  const std::string iv = c.mode == CipherMode::Cbc ? kIvHex : "";
  if (c.blowfish) return bf(owner, in, out, keyHex, iv, c.mode, direction, result, options);
  return des(owner, in, out, keyHex, iv, c.variant, c.mode, c.order, direction, result, options);
}

// Building the string from a range keeps embedded zero bytes, which a C string would cut off.
std::string Bytes(size_t size, uint32_t seed) {
  const auto bytes = RandomBytes(size, seed);
  return {bytes.begin(), bytes.end()};
}

// Reference value from zlib itself. The inner call with a null pointer gives zlib's starting
// value, which is also the result for empty data.
uint32_t ZlibCrc(const std::string& data) {
  return uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// The sizes named for the stream: plaintext length and encrypted length.
struct SizeCase {
  size_t plain;
  size_t encrypted;
};

// Encrypted length is the plaintext rounded up to whole 8-byte blocks, plus one trailer byte. 9
// bytes take two blocks, so 16 + 1 = 17; 16385 bytes take 2049 blocks, so 16392 + 1 = 16393. An
// empty file has no block and leaves only the trailer. The large sizes lie just below, on and just
// above 16384, the size of the pass's first write in the failure test.
const SizeCase kSizes[] = {{0, 1},         {7, 9},         {8, 9},         {9, 17},
                           {16381, 16385}, {16383, 16385}, {16384, 16385}, {16385, 16393}};

class FilePassRoundTripTest : public ::testing::TestWithParam<std::tuple<PassCase, SizeCase>> {};

// Encrypts a file, checks the stream against the size table, then decrypts that same stream and
// compares it with the original. The length and CRC-32 describe the plaintext in both directions,
// so the two results must agree although one pass reads the plaintext and the other produces it.
TEST_P(FilePassRoundTripTest, StreamHasItsSizeAndTrailerAndDecryptsExactly) {
  const auto& [c, size] = GetParam();
  TempDir dir;
  const std::string plain = Bytes(size.plain, uint32_t(size.plain));
  const std::string in = dir.Write("plain", plain);
  FilePassResult encrypted, decrypted;
  std::atomic<uint64_t> encryptProgress{0}, decryptProgress{0};
  // A nonzero value set beforehand shows that a successful pass clears the code; without it, an
  // untouched zero from an earlier test would satisfy the check below.
  LastErrorCode = 77;
  ASSERT_NE(0, RunPass(c, in, dir.File("enc"), CipherDirection::Encrypt, encrypted, nullptr,
                       {.progressBytes = &encryptProgress}));
  EXPECT_EQ(0u, LastErrorCode.load());

  const std::string stream = ReadFile(dir.File("enc"));
  ASSERT_EQ(stream.size(), size.encrypted);
  // The trailer counts the plaintext bytes in the last block. 9 bytes give 1 and 16384 give 8,
  // since a full last block is recorded as 8 and not 0. Zero is kept for the empty file.
  const size_t expectedTrailer = size.plain == 0 ? 0 : (size.plain % 8 == 0 ? 8 : size.plain % 8);
  EXPECT_EQ(size_t(uint8_t(stream.back())), expectedTrailer);
  EXPECT_EQ(encrypted.plainLength, size.plain);
  EXPECT_EQ(encrypted.crc32, ZlibCrc(plain));
  // Encryption progress counts the enciphered blocks without the trailer byte: 16 for 9 plaintext
  // bytes, 0 for an empty file.
  EXPECT_EQ(encryptProgress.load(), size.encrypted - 1);

  LastErrorCode = 77;
  ASSERT_NE(0, RunPass(c, dir.File("enc"), dir.File("dec"), CipherDirection::Decrypt, decrypted, nullptr,
                       {.progressBytes = &decryptProgress}));
  EXPECT_EQ(0u, LastErrorCode.load());
  EXPECT_TRUE(ReadFile(dir.File("dec")) == plain);
  EXPECT_EQ(decrypted.plainLength, size.plain);
  EXPECT_EQ(decrypted.crc32, encrypted.crc32);
  // Decryption progress counts the plaintext written, not the encrypted bytes read, so it stops at
  // 9 where encryption reached 16.
  EXPECT_EQ(decryptProgress.load(), size.plain);
}

// Buffer limits must leave no trace in the stream. With 2048-byte buffers the 16384-byte case
// spans eight of them, so in CBC the last cipher block of one buffer has to carry over into the
// next. Decryption in small buffers must also find the last block and trailer wherever they fall.
TEST_P(FilePassRoundTripTest, SmallBuffersGiveTheSameStream) {
  const auto& [c, size] = GetParam();
  TempDir dir;
  const std::string in = dir.Write("plain", Bytes(size.plain, 5));
  FilePassResult result;
  ASSERT_NE(0, RunPass(c, in, dir.File("big"), CipherDirection::Encrypt, result));
  ASSERT_NE(0, RunPass(c, in, dir.File("small"), CipherDirection::Encrypt, result, nullptr, {.bufferSize = 2048}));
  EXPECT_TRUE(ReadFile(dir.File("big")) == ReadFile(dir.File("small")));
  ASSERT_NE(
      0, RunPass(c, dir.File("big"), dir.File("dec"), CipherDirection::Decrypt, result, nullptr, {.bufferSize = 2048}));
  EXPECT_TRUE(ReadFile(dir.File("dec")) == ReadFile(in));
}

// Gives names such as DesCbc_16384. The plaintext size is enough to tell the size cases apart
// because no two rows of kSizes share it.
std::string RoundTripName(const ::testing::TestParamInfo<std::tuple<PassCase, SizeCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param).plain);
}

// 11 rows times 8 sizes give 88 combinations for each of the two tests above, so a new row in
// either table multiplies the file work.
INSTANTIATE_TEST_SUITE_P(AllVariantsAndSizes, FilePassRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(kPassCases), ::testing::ValuesIn(kSizes)),
                         RoundTripName);

class FilePassCipherTest : public ::testing::TestWithParam<PassCase> {};

// The blocks of the stream are the plaintext enciphered with the single-block operations (checked by
// deciphering them one by one), completed with zero bytes.
TEST_P(FilePassCipherTest, BlocksAreThePlaintextUnderTheChosenCipher) {
  const PassCase& c = GetParam();
  TempDir dir;
  // 45 bytes fill five blocks and 5 bytes of a sixth, so the stream is 48 + 1 = 49 bytes long and
  // the last block has 3 bytes of filling to check.
  const std::string plain = Bytes(45, 9);
  FilePassResult result;
  ASSERT_NE(0, RunPass(c, dir.Write("plain", plain), dir.File("enc"), CipherDirection::Encrypt, result));
  const std::string stream = ReadFile(dir.File("enc"));
  ASSERT_EQ(stream.size(), 49u);

  const auto key = FromHex(kKeyHex);
  const auto iv = FromHex(kIvHex);
  // All three schedules come from one 24-byte stretch of the key; each branch below takes as many
  // as its cipher needs. Single DES uses k1 alone, and the EDE form uses k1 and k2 without k3.
  DesKeySchedule k1, k2, k3;
  Des3SetKey3(key.data(), k1, k2, k3);
  BlowfishSchedule schedule;
  BfSetKey(key.data(), 56, schedule);
  std::string expected = plain + std::string(3, '\0');
  // Holds the block to XOR with in CBC: the IV for the first block, then the preceding cipher
  // block.
  std::vector<uint8_t> previous(iv);
  for (size_t i = 0; i < 48; i += 8) {
    const auto* block = reinterpret_cast<const uint8_t*>(stream.data() + i);
    uint8_t out[8];
    // The branch order matters. LegacyDes3 carries order Ede in the table, so it has to be caught
    // by its variant before the final else, which would decipher it with the two-key EDE routine.
    if (c.blowfish) {
      BfDecryptEcb(block, out, schedule);
    } else if (c.variant == DesVariant::Des || c.variant == DesVariant::LegacyDes1) {
      DesDecryptEcb(block, out, k1);
    } else if (c.variant == DesVariant::LegacyDes2) {
      Des2LegacyDecryptEcb(block, out, k1, k2);
    } else if (c.order == DesOrder::Eee || c.variant == DesVariant::LegacyDes3) {
      Des3EeeDecryptEcb(block, out, k1, k2, k3);
    } else {
      Des3EdeDecryptEcb(block, out, k1, k2);
    }
    // Deciphering a CBC block gives plaintext XOR the previous cipher block, so the XOR comes
    // first and only then does this block replace the previous one. Swapped, each block would be
    // XORed with its own ciphertext.
    if (c.mode == CipherMode::Cbc) {
      for (int b = 0; b < 8; ++b) out[b] ^= previous[b];
      previous.assign(block, block + 8);
    }
    EXPECT_EQ(ToHex(out, 8), ToHex(reinterpret_cast<const uint8_t*>(expected.data() + i), 8)) << "block " << i / 8;
  }
}

// Sixteen equal characters make two identical plaintext blocks. ECB enciphers them to identical
// output, while CBC mixes the first cipher block into the second and so separates them.
TEST_P(FilePassCipherTest, EqualBlocksDifferOnlyInCbc) {
  const PassCase& c = GetParam();
  TempDir dir;
  FilePassResult result;
  ASSERT_NE(0, RunPass(c, dir.Write("plain", std::string(16, 'x')), dir.File("enc"), CipherDirection::Encrypt, result));
  const std::string stream = ReadFile(dir.File("enc"));
  EXPECT_EQ(stream.substr(0, 8) == stream.substr(8, 8), c.mode == CipherMode::Ecb);
}

TEST_P(FilePassCipherTest, AbortStopsBeforeTheBufferWithoutMessage) {
  const PassCase& c = GetParam();
  TempDir dir;
  RecordingSink sink;
  FilePassResult result;
  // The flag is global and is read by the pass, so it is set before the call and cleared before
  // any expectation; left on, it would abort the passes of later tests.
  AbortRequested = true;
  const int ok =
      RunPass(c, dir.Write("plain", Bytes(40000, 3)), dir.File("enc"), CipherDirection::Encrypt, result, &sink);
  AbortRequested = false;
  EXPECT_EQ(0, ok);
  EXPECT_EQ(uint32_t(kAbortedByUser), LastErrorCode.load());
  EXPECT_TRUE(sink.errors.empty());
  // 40000 bytes need more than two buffers of 16384, so an empty result shows that not even the
  // first one was written.
  EXPECT_EQ(ReadFile(dir.File("enc")).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, FilePassCipherTest, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged streams: whatever the trailer says, the pass never writes beyond the last block.
struct DamageCase {
  const char* name;
  // Number of 8-byte blocks of random data placed before the tail. They need not be real
  // ciphertext, because the test looks at lengths only.
  size_t blocks;
  std::string tail;  // what follows the blocks
  // Bytes the decrypted file must have. It is also the reported plainLength.
  size_t expectedLength;
};

class FilePassDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Damage to the trailer is not treated as a failure: the pass must return nonzero and write a
// bounded length. The local name des hides the function of that name in this body; RunPass still
// reaches the function.
TEST_P(FilePassDamageTest, WritesAtMostTheLastBlock) {
  const DamageCase& d = GetParam();
  TempDir dir;
  const PassCase des{"DesCbc", false, DesVariant::Des, CipherMode::Cbc, DesOrder::Ede};
  const std::string stream = Bytes(8 * d.blocks, 4) + d.tail;
  FilePassResult result;
  ASSERT_NE(0, RunPass(des, dir.Write("enc", stream), dir.File("dec"), CipherDirection::Decrypt, result));
  EXPECT_EQ(ReadFile(dir.File("dec")).size(), d.expectedLength);
  EXPECT_EQ(result.plainLength, d.expectedLength);
}

// With three blocks, two are written whole and the trailer decides the third: 0 gives 16, 2 gives
// 16 + 2 = 18, and 9, 255 or no trailer gives the full 24. Only the first byte after the blocks
// counts, so the two 0x07 bytes are ignored. The last row ends exactly on 16384 bytes, where the
// end of data coincides with a buffer's end. Zero trailers are built as std::string(1, '\0')
// because a "\0" literal would convert to an empty string.
INSTANTIATE_TEST_SUITE_P(Streams, FilePassDamageTest,
                         ::testing::Values(DamageCase{"TrailerAboveEight", 3, "\x09", 24},
                                           DamageCase{"TrailerFF", 3, "\xff", 24},
                                           DamageCase{"MissingTrailer", 3, "", 24},
                                           DamageCase{"ZeroTrailerAfterData", 3, std::string(1, '\0'), 16},
                                           DamageCase{"ExtraBytesAfterTrailer", 3, "\x02\x07\x07", 18},
                                           DamageCase{"TrailerOnly", 0, std::string(1, '\0'), 0},
                                           DamageCase{"EmptyFile", 0, "", 0},
                                           DamageCase{"MissingTrailerAtBufferEnd", 2048, "", 16384}),
                         [](const auto& info) { return std::string(info.param.name); });

// The eight characters fill one block, so the result is the 8 cipher bytes followed by trailer 08.
TEST(FilePass, PublishedDesBlockThroughThePass) {
  TempDir dir;
  FilePassResult result;
  ASSERT_NE(0, des(nullptr, dir.Write("plain", "Now is t"), dir.File("enc"), "0123456789ABCDEF", "", DesVariant::Des,
                   CipherMode::Ecb, DesOrder::Ede, CipherDirection::Encrypt, result));
  const std::string stream = ReadFile(dir.File("enc"));
  EXPECT_EQ(ToHex(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()), "3FA40E8A984D481508");
}

TEST(FilePass, OnlyTheFirstKeyBytesOfTheCipherCount) {
  // A legacy DES I entry decrypted with a longer job key uses its first 8 bytes.
  TempDir dir;
  const std::string in = dir.Write("plain", Bytes(100, 8));
  FilePassResult result;
  // 16 hexadecimal digits are 8 key bytes; the second pass gets 48 digits, or 24 bytes, beginning
  // with the same 8. Equal streams show that the surplus is ignored and not rejected.
  ASSERT_NE(0, des(nullptr, in, dir.File("short"), kKeyHex.substr(0, 16), "", DesVariant::LegacyDes1, CipherMode::Ecb,
                   DesOrder::Ede, CipherDirection::Encrypt, result));
  ASSERT_NE(0, des(nullptr, in, dir.File("long"), kKeyHex.substr(0, 48), "", DesVariant::LegacyDes1, CipherMode::Ecb,
                   DesOrder::Ede, CipherDirection::Encrypt, result));
  EXPECT_TRUE(ReadFile(dir.File("short")) == ReadFile(dir.File("long")));
}

// Failures: message number, caption, the argument, and whether the log got it.
struct FailureCase {
  const char* name;
  bool blowfish;
  // Expected error code. It also chooses the scenario in ReportsWithItsCaption, so a new number
  // needs its own case there.
  int message;
};

class FilePassFailureTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  // The writer is global and captures this fixture, so TearDown must remove it before the fixture
  // is destroyed; otherwise a later failure would write into a dead object.
  void SetUp() override {
    SetFailureLogWriter([this](std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override { SetFailureLogWriter(nullptr); }

  int Run(const std::string& in, const std::string& out) {
    const PassCase c{"", GetParam().blowfish, DesVariant::Des, CipherMode::Ecb, DesOrder::Ede};
    return RunPass(c, in, out, CipherDirection::Encrypt, result, &sink);
  }

  // Call it right after Run, since it reads the global error code and the sink filled by that one
  // pass. The size is asserted before element 0 is used, and a failed assertion leaves only this
  // helper.
  void ExpectFailure(const std::string& argument) {
    EXPECT_EQ(uint32_t(GetParam().message), LastErrorCode.load());
    ASSERT_EQ(sink.errors.size(), 1u);
    const std::string caption = GetParam().blowfish ? "bf()" : "des()";
    EXPECT_EQ(sink.errors[0].caption, caption);
    // rfind with start position 0 can match only at the beginning, so this checks the prefix
    // "des() : " or "bf() : ".
    EXPECT_EQ(sink.errors[0].text.rfind(caption + " : ", 0), 0u) << sink.errors[0].text;
    EXPECT_NE(sink.errors[0].text.find(argument), std::string::npos) << sink.errors[0].text;
    // des() logs its failures, bf() only shows them.
    EXPECT_EQ(logged.size(), GetParam().blowfish ? 0u : 1u);
  }

  RecordingSink sink;
  FilePassResult result;
  std::vector<std::string> logged;
};

TEST_P(FilePassFailureTest, ReportsWithItsCaption) {
  TempDir dir;
  // 20000 bytes exceed one 16384-byte buffer, so the failed write named below is a full buffer and
  // not the whole file.
  const std::string in = dir.Write("plain", Bytes(20000, 2));
  switch (GetParam().message) {
    case 2014:
      EXPECT_EQ(0, Run(dir.File("missing"), dir.File("out")));
      ExpectFailure(dir.File("missing"));
      break;
    case 2000:
      EXPECT_EQ(0, Run(in, dir.File("no/such/folder/out")));
      ExpectFailure(dir.File("no/such/folder/out"));
      break;
    case 2001:
      // The device that is always full: the first buffer's write fails.
      EXPECT_EQ(0, Run(in, "/dev/full"));
      ExpectFailure("16384 bytes");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FilePassFailureTest,
    ::testing::Values(FailureCase{"DesInputMissing", false, 2014}, FailureCase{"DesOutputNotCreated", false, 2000},
                      FailureCase{"DesWriteFails", false, 2001}, FailureCase{"BfInputMissing", true, 2014},
                      FailureCase{"BfOutputNotCreated", true, 2000}, FailureCase{"BfWriteFails", true, 2001}),
    [](const auto& info) { return std::string(info.param.name); });

// The stream behind the passes: pieces of any size give the same bytes as the whole at once, and a
// restarted stream (its key schedule kept, a new vector) the same bytes as a new one.
TEST(CipherStreamTest, PiecesAndRestartsGiveTheSameStream) {
  // 70001 is 8750 blocks plus 1 byte, so the stream ends in a nearly empty block and the pieces
  // cut through blocks at changing positions.
  const std::string plain = Bytes(70001, 3);
  for (const PassCase& c : kPassCases) {
    const std::string iv = c.mode == CipherMode::Cbc ? kIvHex : "";
    auto make = [&](CipherDirection d) {
      return c.blowfish ? CipherStream::ForBlowfish(kKeyHex, iv, c.mode, d, 4096)
                        : CipherStream::ForDes(kKeyHex, iv, c.variant, c.mode, c.order, d, 4096);
    };
    // `input` through `stream` in pieces of 1, 2, 3 ... bytes, or whole.
    auto run = [](CipherStream& stream, const std::string& input, bool pieces) {
      std::string out;
      // Collects the output in memory and reports success each time, so a false from Put or Finish
      // can only come from the stream.
      const ByteOutput collect = [&](const uint8_t* data, size_t size) {
        out.append(reinterpret_cast<const char*>(data), size);
        return true;
      };
      const auto* p = reinterpret_cast<const uint8_t*>(input.data());
      // The offset advances by the piece just used before the piece grows: offsets 0, 1, 3, 6 with
      // pieces 1, 2, 3, 4. The last piece is cut to what remains, 250 bytes for 70001. In whole
      // mode the first piece covers everything and the loop runs once.
      for (size_t at = 0, piece = 1; at < input.size(); at += piece, ++piece) {
        piece = pieces ? std::min(piece, input.size() - at) : input.size();
        EXPECT_TRUE(stream.Put(p + at, piece, collect));
      }
      // Finish must follow the last Put, because only then is the final block known and the
      // trailer can be written or applied.
      EXPECT_TRUE(stream.Finish(collect));
      return out;
    };
    const auto whole = make(CipherDirection::Encrypt);
    const std::string encrypted = run(*whole, plain, false);
    const auto reused = make(CipherDirection::Encrypt);
    // Uses the stream up on other data first, so leftover chaining, length or CRC-32 would show in
    // the comparison after Restart.
    run(*reused, Bytes(5000, 4), true);
    reused->Restart(iv);
    EXPECT_TRUE(run(*reused, plain, true) == encrypted) << c.name;
    EXPECT_EQ(reused->crc32(), whole->crc32()) << c.name;

    const auto decrypting = make(CipherDirection::Decrypt);
    // 777 bytes are 97 blocks and one stray byte that stands where the trailer would be. Even
    // after such a cut stream, Restart must bring back a clean start.
    run(*decrypting, encrypted.substr(0, 777), true);
    decrypting->Restart(iv);
    EXPECT_TRUE(run(*decrypting, encrypted, true) == plain) << c.name;
    EXPECT_EQ(decrypting->plainLength(), plain.size()) << c.name;
    EXPECT_EQ(decrypting->crc32(), ZlibCrc(plain)) << c.name;
  }
}

TEST(FilePass, TrailerWriteFailureNamesOneByte) {
  TempDir dir;
  RecordingSink sink;
  FilePassResult result;
  // An empty input writes only the trailer byte.
  EXPECT_EQ(0, des(&sink, dir.Write("empty", ""), "/dev/full", kKeyHex, "", DesVariant::Des, CipherMode::Ecb,
                   DesOrder::Ede, CipherDirection::Encrypt, result));
  ASSERT_EQ(sink.errors.size(), 1u);
  // The count is that of the failed write, here the single trailer byte, where the full-buffer
  // failure names 16384.
  EXPECT_NE(sink.errors[0].text.find("for 1 bytes"), std::string::npos) << sink.errors[0].text;
}

}  // namespace
}  // namespace tessaro::test
