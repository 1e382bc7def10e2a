#include "archive/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/chunk_encoder.h"
#include "platform/errors.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::RandomBytes;
using test::ReadFile;
using test::SyllableText;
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

// --- Both inflaters on the same streams --------------------------------------------------------------

// Every inflater this build has; zlib's is always there.
std::vector<Inflater> Inflaters() {
  std::vector<Inflater> all{Inflater::Zlib};
  if (InflaterAvailable(Inflater::Isal)) all.push_back(Inflater::Isal);
  return all;
}

const char* Name(Inflater which) { return which == Inflater::Zlib ? "zlib" : "ISA-L"; }

// What unzipWith made of a stream: its result, error code and message, and the output.
struct Outcome {
  int rc = 0;
  unsigned error = 0;
  std::string message;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

Outcome Expand(Inflater which, const TempDir& dir, const std::string& gz) {
  RecordingSink sink;
  LastErrorCode = 0;
  Outcome o;
  o.rc = unzipWith(which, &sink, dir.Write("in.gz", gz), dir.File("out"), nullptr);
  o.error = LastErrorCode.load();
  if (!sink.errors.empty()) o.message = sink.errors[0].text;
  if (o.rc) o.bytes = ReadFile(dir.File("out"));
  return o;
}

// The outcome of every inflater on `gz` is that of zlib's.
void ExpectSameOutcome(const TempDir& dir, const std::string& gz, const std::string& what) {
  const Outcome reference = Expand(Inflater::Zlib, dir, gz);
  for (Inflater which : Inflaters()) {
    if (which == Inflater::Zlib) continue;
    const Outcome o = Expand(which, dir, gz);
    EXPECT_TRUE(o == reference) << what << ": " << Name(which) << " rc " << o.rc << " error " << o.error << ", zlib rc "
                                << reference.rc << " error " << reference.error;
  }
}

// `data` deflated by zlib at the default level in one call: raw (windowBits -15) or as a gzip member
// with our header (15 + 16).
std::string ZlibDeflate(const std::string& data, int windowBits) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  gz_header header{};
  header.os = 0x0B;
  if (windowBits > 15) deflateSetHeader(&z, &header);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A gzip member with every optional header field (extra, name, comment, header CRC) around raw
// deflate data of `data`.
std::string MemberWithHeaderFields(const std::string& data) {
  std::string header("\x1F\x8B\x08\x1E\x00\x00\x00\x00\x00\x03", 10);
  header += std::string("\x04\x00", 2) + "abcd" + "name.txt" + '\0' + "a comment" + '\0';
  const uint32_t hcrc = Crc(header);
  header += static_cast<char>(hcrc & 0xFF);
  header += static_cast<char>((hcrc >> 8) & 0xFF);
  const std::string body = ZlibDeflate(data, -15);
  std::string trailer;
  for (uint32_t v : {Crc(data), static_cast<uint32_t>(data.size())}) {
    for (int i = 0; i < 4; ++i) trailer += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return header + body + trailer;
}

TEST_F(CompressionTest, InflatersExpandWellFormedStreamsAlike) {
  const std::string text = TextBytes(300000);
  const std::string mixed = TextBytes(700000) + RandomBytes(600000, 8);
  auto ours = [&](const std::string& data) {
    const std::string name = "z" + std::to_string(data.size());
    EXPECT_EQ(zip(&sink, dir.Write(name, data), dir.File(name + ".gz"), nullptr), 1);
    return ReadFile(dir.File(name + ".gz"));
  };
  const std::string fields = MemberWithHeaderFields(text);
  struct Stream {
    const char* what;
    std::string gz;
    std::string expected;
  };
  const Stream streams[] = {
      {"empty", ours(""), ""},
      {"text in one stream", ours(text), text},
      {"chunks of text and random bytes", ours(mixed), mixed},
      {"every header field", fields, text},
      {"two members", ours(mixed) + fields, mixed + text},
      {"trailing bytes", fields + "no member", text},
      {"a trailing magic byte", fields + "\x1F", text},
  };
  for (const Stream& s : streams) {
    for (Inflater which : Inflaters()) {
      const Outcome o = Expand(which, dir, s.gz);
      EXPECT_EQ(o.rc, 1) << s.what << ", " << Name(which);
      EXPECT_TRUE(o.bytes == s.expected) << s.what << ", " << Name(which);
    }
  }
}

// Damage anywhere, and a cut at any length, ends the same way with each inflater: the same message
// (2555 for a damaged member) or, where the damage falls on a field no reader checks, the same bytes.
TEST_F(CompressionTest, InflatersFailAlikeOnEveryCutAndFlippedBit) {
  if (Inflaters().size() < 2) GTEST_SKIP() << "one inflater in this build";
  const std::string gz = MemberWithHeaderFields(TextBytes(3000) + RandomBytes(60, 9));
  for (size_t cut = 0; cut < gz.size(); ++cut)
    ExpectSameOutcome(dir, gz.substr(0, cut), "cut at " + std::to_string(cut));
  for (size_t at = 0; at < gz.size(); ++at) {
    for (unsigned char mask : {0x01, 0x20, 0x80}) {
      std::string bad = gz;
      bad[at] = static_cast<char>(bad[at] ^ mask);
      ExpectSameOutcome(dir, bad, "byte " + std::to_string(at) + " ^ " + std::to_string(mask));
    }
  }
}

// The seeds of the fuzz targets hold gzip members inside archives: each, with all that follows it and
// cut at every length, expands alike with each inflater.
TEST_F(CompressionTest, InflatersAgreeOnTheFuzzSeeds) {
  size_t members = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TESSARO_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    const std::string data = ReadFile(entry.path().string());
    for (size_t at = data.find("\x1F\x8B\x08", 0, 3); at != std::string::npos;
         at = data.find("\x1F\x8B\x08", at + 1, 3)) {
      ++members;
      for (size_t end = at; end <= data.size(); ++end) {
        ExpectSameOutcome(dir, data.substr(at, end - at), entry.path().filename().string() + " @" + std::to_string(at));
      }
    }
  }
  EXPECT_GT(members, 0u);
}

// What deflate can shrink is deflated; a chunk it cannot shrink is stored instead of searched. Every
// member still expands with each inflater and with the gzip tool.
TEST_F(CompressionTest, ChunksThatDoNotShrinkAreStored) {
  std::string repeats;
  for (int i = 0; i < 40; ++i) repeats += RandomBytes(8000, 10);
  const std::string random = RandomBytes(3 * 262144 + 100, 11);
  const std::string text = TextBytes(200000) + RandomBytes(2000, 12);
  StageCounts counts;
  ASSERT_EQ(zip(&sink, dir.Write("text", text), dir.File("text.gz"), &counts), 1);
  EXPECT_LT(ReadFile(dir.File("text.gz")).size(), text.size() / 10) << "text is deflated";
  ASSERT_EQ(zip(&sink, dir.Write("random", random), dir.File("random.gz"), &counts), 1);
  // Stored: 5 bytes for each block of up to 65,535 bytes (5 for each 256 KiB chunk, 1 for the rest),
  // no more than zlib's own member.
  const size_t storedSize = 10 + random.size() + 5 * (3 * 5 + 1) + 8;
  EXPECT_EQ(ReadFile(dir.File("random.gz")).size(), storedSize);
  EXPECT_LE(storedSize, ZlibDeflate(random, 15 + 16).size());
  // Bytes of high entropy that repeat within the window are still deflated.
  ASSERT_EQ(zip(&sink, dir.Write("repeats", repeats), dir.File("repeats.gz"), &counts), 1);
  EXPECT_LT(ReadFile(dir.File("repeats.gz")).size(), repeats.size() / 10);

  const bool haveGzip = system("command -v gzip >/dev/null 2>&1") == 0;
  for (const auto& [name, data] : {std::pair{"text", &text}, {"random", &random}, {"repeats", &repeats}}) {
    const std::string gz = ReadFile(dir.File(std::string(name) + ".gz"));
    for (Inflater which : Inflaters())
      EXPECT_TRUE(Expand(which, dir, gz).bytes == *data) << name << ", " << Name(which);
    if (haveGzip) {
      EXPECT_TRUE(Capture("gzip -dc '" + dir.File(std::string(name) + ".gz") + "'") == *data) << name;
    }
  }
}

const char* EncoderName(Encoder e) {
  switch (e) {
    case Encoder::Zlib: return "zlib";
    case Encoder::Isal: return "ISA-L";
    case Encoder::Libdeflate: return "libdeflate";
  }
  return "?";
}

// Chunks of one member deflated apart by the encoders of this build, each alone and mixed within one
// member (zlib's is the fallback where the others are missing): the first without a dictionary, the
// others primed with the 32 KiB before them, the last final. Joined between the header and trailer
// they are one member that every inflater and the gzip tool expand, and each chunk whose encoder takes
// a dictionary finds matches that reach back into it.
TEST_F(CompressionTest, EveryEncoderJoinsChunksIntoOneMember) {
  std::string repeats;
  for (int i = 0; i < 12; ++i) repeats += RandomBytes(8000, 13);
  const std::string firstRandom = RandomBytes(40000, 14);
  // The second chunk starts with the 16 KiB that end the first: primed with them, it shrinks to little.
  const std::vector<std::string> chunks = {TextBytes(100000) + firstRandom,
                                           firstRandom.substr(40000 - 16384) + repeats, TextBytes(7)};
  std::string data;
  for (const std::string& c : chunks) data += c;
  const bool haveGzip = system("command -v gzip >/dev/null 2>&1") == 0;
  using E = Encoder;
  const std::vector<std::vector<Encoder>> sequences = {
      {E::Zlib, E::Zlib, E::Zlib},         {E::Isal, E::Isal, E::Isal},         {E::Libdeflate, E::Libdeflate, E::Libdeflate},
      {E::Libdeflate, E::Isal, E::Libdeflate}, {E::Isal, E::Libdeflate, E::Zlib}, {E::Zlib, E::Libdeflate, E::Isal}};
  for (const std::vector<Encoder>& sequence : sequences) {
    if (!std::all_of(sequence.begin(), sequence.end(), EncoderAvailable)) continue;
    std::string name;
    for (Encoder e : sequence) name += std::string(EncoderName(e)) + " ";
    std::string gz("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B", 10);
    std::string previous;
    for (size_t i = 0; i < chunks.size(); ++i) {
      const std::vector<unsigned char> input(chunks[i].begin(), chunks[i].end());
      const size_t keep = std::min<size_t>(previous.size(), 32768);
      const std::vector<unsigned char> dictionary(previous.end() - static_cast<ptrdiff_t>(keep), previous.end());
      std::vector<unsigned char> out;
      ASSERT_TRUE(EncodeChunk(sequence[i], input, dictionary, i + 1 == chunks.size(), &out)) << name << "chunk " << i;
      if (i == 1) {
        // libdeflate cannot be primed, but still finds the far repeats.
        EXPECT_LT(out.size(), sequence[i] == E::Libdeflate ? 40000u : 20000u) << name << ": matches into the dictionary";
      }
      gz.append(out.begin(), out.end());
      previous = chunks[i];
    }
    for (uint32_t v : {Crc(data), static_cast<uint32_t>(data.size())}) {
      for (int k = 0; k < 4; ++k) gz += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
    for (Inflater which : Inflaters()) EXPECT_TRUE(Expand(which, dir, gz).bytes == data) << name << ", " << Name(which);
    if (haveGzip) {
      EXPECT_TRUE(Capture("gzip -dc '" + dir.Write("joined.gz", gz) + "'") == data) << name;
    }
  }
  // A whole member in one chunk by the fallback encoder is zlib's own.
  const std::vector<unsigned char> text(data.begin(), data.begin() + 100000);
  std::vector<unsigned char> raw;
  ASSERT_TRUE(EncodeChunk(Encoder::Zlib, text, {}, true, &raw));
  EXPECT_TRUE(std::string(raw.begin(), raw.end()) == ZlibDeflate(std::string(text.begin(), text.end()), -15));
}

// zip keeps ISA-L's speed where it deflates about as well as libdeflate, and takes libdeflate where
// ISA-L loses much: a member of syllable text, of many chunks or of one, stays within a few
// per cent of zlib's level 6, where ISA-L alone is 14 % larger.
TEST_F(CompressionTest, TheEncoderIsChosenWhereItGains) {
  if (!EncoderAvailable(Encoder::Isal) || !EncoderAvailable(Encoder::Libdeflate)) {
    GTEST_SKIP() << "the choice needs both fast encoders";
  }
  const std::string syllables = SyllableText(3 << 20);
  auto sample = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.begin() + 65536); };
  EXPECT_EQ(EncoderFor(sample(syllables)), Encoder::Libdeflate);
  const std::string words = [] {
    std::mt19937 gen(1);
    std::string s;
    while (s.size() < 65536) {
      for (int k = 2 + static_cast<int>(gen() % 8); k > 0; --k) s += static_cast<char>('a' + gen() % 26);
      s += ' ';
    }
    return s;
  }();
  EXPECT_EQ(EncoderFor(sample(words)), Encoder::Isal) << "text of varied words";
  for (const std::string& data : {syllables, syllables.substr(0, 200000)}) {
    ASSERT_EQ(zip(&sink, dir.Write("syllables", data), dir.File("syllables.gz"), nullptr), 1);
    const double ours = static_cast<double>(std::filesystem::file_size(dir.File("syllables.gz")));
    EXPECT_LT(ours, 1.05 * static_cast<double>(ZlibDeflate(data, 31).size())) << data.size() << " bytes";
    EXPECT_TRUE(Capture("gzip -dc '" + dir.File("syllables.gz") + "'") == data);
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

// An abort raised while a stream hands on its output (between any two of its buffers) stops it before
// it reads on: the source loop and the deflating, each with 2581 and no message.
TEST_F(CompressionTest, AnAbortBetweenBuffersStopsTheStream) {
  const std::string src = dir.Write("src", TextBytes(1500000) + RandomBytes(500000, 9));
  for (const bool deflate : {false, true}) {
    size_t pieces = 0;
    {
      File in;
      ASSERT_TRUE(in.Open(src, File::Mode::Read));
      const ByteOutput count = [&](const uint8_t*, size_t) { return ++pieces > 0; };
      ASSERT_EQ(deflate ? DeflateFile(&sink, in, count, nullptr)
                        : PassBytes(&sink, "add()", in, std::nullopt, 2000000, count, nullptr),
                1);
    }
    for (size_t at = 1; at < pieces; ++at) {
      File in;
      ASSERT_TRUE(in.Open(src, File::Mode::Read));
      size_t seen = 0;
      const ByteOutput abortAt = [&](const uint8_t*, size_t) {
        if (++seen == at) AbortRequested = true;
        return true;
      };
      LastErrorCode = 0;
      EXPECT_EQ(deflate ? DeflateFile(&sink, in, abortAt, nullptr)
                        : PassBytes(&sink, "add()", in, std::nullopt, 2000000, abortAt, nullptr),
                0)
          << at << (deflate ? " deflating" : " passing");
      EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
      // Deflating may still hand on what its threads already finished, never the member's end.
      EXPECT_LE(seen, deflate ? at + 8 : at) << at;
      AbortRequested = false;
    }
  }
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
