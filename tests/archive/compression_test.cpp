#include "archive/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/errors.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::RandomBytes;
using test::ReadFile;
using test::RecordingSink;
using test::TempDir;
using test::TextBytes;

uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class CompressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastErrorCode = 0;
    AbortRequested = false;
  }
  void TearDown() override { AbortRequested = false; }
  TempDir dir;
  RecordingSink sink;
};

struct RoundTripCase {
  const char* name;
  std::string data;
};

class CompressionRoundTrip : public CompressionTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CompressionRoundTrip, ExpandsToTheSameBytesAndCountsTheInput) {
  const std::string& data = GetParam().data;
  const std::string src = dir.Write("src", data);
  StageCounts counts;
  ASSERT_EQ(zip(&sink, src, dir.File("gz"), &counts), 1);
  EXPECT_EQ(counts.bytes, data.size());
  EXPECT_EQ(counts.crc32, Crc(data));

  const std::string gz = ReadFile(dir.File("gz"));
  ASSERT_GE(gz.size(), 18u);
  EXPECT_EQ(gz.substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B", 10));

  uint64_t written = 0;
  ASSERT_EQ(unzip(&sink, dir.File("gz"), dir.File("out"), &written), 1);
  EXPECT_EQ(written, data.size());
  EXPECT_EQ(ReadFile(dir.File("out")), data);
  EXPECT_TRUE(sink.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompressionRoundTrip,
                         ::testing::Values(RoundTripCase{"empty", ""}, RoundTripCase{"one", "x"},
                                           RoundTripCase{"transferMinus1", TextBytes(16383)},
                                           RoundTripCase{"transfer", RandomBytes(16384, 1)},
                                           RoundTripCase{"transferPlus1", RandomBytes(16385, 2)},
                                           RoundTripCase{"mixed", TextBytes(200000) + RandomBytes(70001, 3)},
                                           // Several chunks compressed on several threads, the last one short.
                                           RoundTripCase{"chunked",
                                                         TextBytes(700000) + RandomBytes(500000, 7) + TextBytes(3)},
                                           RoundTripCase{"wholeChunks", TextBytes(4 * 262144)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompressionTest, EmptyInputGivesTheTwentyByteMember) {
  StageCounts counts;
  ASSERT_EQ(zip(&sink, dir.Write("e", ""), dir.File("gz"), &counts), 1);
  const std::string gz = ReadFile(dir.File("gz"));
  EXPECT_EQ(gz, std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20));
  EXPECT_EQ(counts.bytes, 0u);
  EXPECT_EQ(counts.crc32, 0u);
}

// The other direction of compatibility: the standard tool reads ours, and we read its output, whose
// header carries a file name.
TEST_F(CompressionTest, InteroperatesWithTheGzipTool) {
  if (system("command -v gzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "gzip not installed";
  // Large enough to be compressed in chunks, so the joined chunks must form one valid member.
  const std::string data = TextBytes(900000) + RandomBytes(300000, 4);
  const std::string src = dir.Write("named.txt", data);
  StageCounts counts;
  ASSERT_EQ(zip(&sink, src, dir.File("ours.gz"), &counts), 1);
  EXPECT_EQ(Capture("gzip -dc '" + dir.File("ours.gz") + "'"), data);

  ASSERT_EQ(system(("gzip -c -9 '" + src + "' > '" + dir.File("theirs.gz") + "'").c_str()), 0);
  ASSERT_EQ(unzip(&sink, dir.File("theirs.gz"), dir.File("out"), nullptr), 1);
  EXPECT_EQ(ReadFile(dir.File("out")), data);
}

TEST_F(CompressionTest, PlainInputIsCopiedUnchanged) {
  for (const std::string& data : {std::string(), std::string("\x1F"), std::string("\x1F\x8C rest"), TextBytes(40000)}) {
    uint64_t written = 99;
    ASSERT_EQ(unzip(&sink, dir.Write("plain", data), dir.File("out"), &written), 1);
    EXPECT_EQ(ReadFile(dir.File("out")), data);
    EXPECT_EQ(written, data.size());
  }
}

TEST_F(CompressionTest, ConcatenatedMembersExpandInOrder) {
  ASSERT_EQ(zip(&sink, dir.Write("a", TextBytes(30000)), dir.File("a.gz"), nullptr), 1);
  ASSERT_EQ(zip(&sink, dir.Write("b", "second"), dir.File("b.gz"), nullptr), 1);
  dir.Write("ab.gz", ReadFile(dir.File("a.gz")) + ReadFile(dir.File("b.gz")));
  ASSERT_EQ(unzip(&sink, dir.File("ab.gz"), dir.File("out"), nullptr), 1);
  EXPECT_EQ(ReadFile(dir.File("out")), TextBytes(30000) + "second");
}

// Every kind of damage ends with 2555 shown (not a crash, not a silent success).
TEST_F(CompressionTest, DamagedMembersFailWith2555) {
  const std::string data = TextBytes(60000) + RandomBytes(20000, 5);
  ASSERT_EQ(zip(&sink, dir.Write("src", data), dir.File("gz"), nullptr), 1);
  const std::string gz = ReadFile(dir.File("gz"));
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string badCrc = gz;
  badCrc[gz.size() - 8] ^= 0x01;
  std::string badLength = gz;
  badLength[gz.size() - 1] ^= 0x01;
  std::string badData = gz;
  badData[20] ^= 0x55;
  const Damage cases[] = {
      {"trailer CRC", badCrc},
      {"trailer length", badLength},
      {"deflate data", badData},
      {"truncated in the data", gz.substr(0, gz.size() / 2)},
      {"truncated in the trailer", gz.substr(0, gz.size() - 3)},
      {"header only", gz.substr(0, 10)},
  };
  for (const auto& c : cases) {
    RecordingSink s;
    LastErrorCode = 0;
    EXPECT_EQ(unzip(&s, dir.Write("bad.gz", c.bytes), dir.File("out"), nullptr), 0) << c.what;
    EXPECT_EQ(LastErrorCode.load(), 2555u) << c.what;
    ASSERT_EQ(s.errors.size(), 1u) << c.what;
    EXPECT_EQ(s.errors[0].caption, "unzip()");
    EXPECT_EQ(s.errors[0].text, "unzip() : gzread() failed for 16384 bytes");
  }
}

TEST_F(CompressionTest, OpenFailuresNameTheFile) {
  const std::string missing = dir.File("missing");
  EXPECT_EQ(zip(&sink, missing, dir.File("gz"), nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), 2017u);
  EXPECT_EQ(zip(&sink, dir.Write("src", "x"), dir.File("no/such/folder/gz"), nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), 2554u);
  EXPECT_EQ(unzip(&sink, missing, dir.File("out"), nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), 2554u);
  ASSERT_EQ(sink.errors.size(), 3u);
  EXPECT_EQ(sink.errors[0].text, "zip() : fopen() failed for " + missing);
  EXPECT_EQ(sink.errors[2].text, "unzip() : gzopen() failed for " + missing);
}

TEST_F(CompressionTest, AbortStopsBothDirectionsWithoutAMessage) {
  const std::string src = dir.Write("src", TextBytes(100000));
  ASSERT_EQ(zip(&sink, src, dir.File("gz"), nullptr), 1);
  AbortRequested = true;
  EXPECT_EQ(zip(&sink, src, dir.File("gz2"), nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  LastErrorCode = 0;
  EXPECT_EQ(unzip(&sink, dir.File("gz"), dir.File("out"), nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  EXPECT_TRUE(sink.errors.empty());
}

// A full device: the stage reports the write, it does not claim success.
TEST_F(CompressionTest, FullDeviceFailsTheStage) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string src = dir.Write("src", RandomBytes(100000, 6));
  EXPECT_EQ(zip(&sink, src, "/dev/full", nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), 2557u);
  ASSERT_EQ(zip(&sink, src, dir.File("gz"), nullptr), 1);
  EXPECT_EQ(unzip(&sink, dir.File("gz"), "/dev/full", nullptr), 0);
  EXPECT_EQ(LastErrorCode.load(), 2018u);
}

}  // namespace
}  // namespace tessaro
