#include "archive/deflate_continuation.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "archive/chunk_encoder.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::RandomBytes;
using test::TextBytes;
using Bytes = std::vector<unsigned char>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One whole raw deflate stream of `data` by zlib: `flushEvery` > 0 ends a block after every so many
// input bytes (full flushes, which write empty stored blocks too); a small memLevel makes many blocks.
Bytes ZlibStream(const std::string& data, int level, int strategy, int memLevel, size_t flushEvery = 0) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy), Z_OK);
  Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 64 * (data.size() / (flushEvery + 1) + 2));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  size_t at = 0;
  do {
    const size_t n = flushEvery ? std::min(flushEvery, data.size() - at) : data.size() - at;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    z.avail_in = static_cast<uInt>(n);
    at += n;
    EXPECT_NE(deflate(&z, at == data.size() ? Z_FINISH : Z_FULL_FLUSH), Z_STREAM_ERROR);
  } while (at < data.size());
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// Inflates a raw stream; "<failed>" when it is not one whole stream.
std::string Inflate(const Bytes& stream) {
  z_stream z{};
  inflateInit2(&z, -15);
  std::string out(1 << 22, '\0');
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END && z.avail_in == 0 ? out : "<failed>";
}

// Streams of one and of many blocks, of every block type, and the whole streams libdeflate writes,
// each continued and followed by another whole stream: the two expand as one. Ends of every bit
// position come about, so the empty stored block goes both into the last byte's spare bits and into a
// byte of its own.
TEST(DeflateContinuationTest, ContinuedStreamsJoinTheNextOne) {
  const std::string text = TextBytes(70000) + RandomBytes(5000, 3) + TextBytes(40000);
  struct Case {
    std::string what;
    Bytes stream;
    std::string data;
  };
  std::vector<Case> cases = {
      {"one dynamic block", ZlibStream(text.substr(0, 5000), 6, Z_DEFAULT_STRATEGY, 8), text.substr(0, 5000)},
      {"many blocks (memLevel 1)", ZlibStream(text, 6, Z_DEFAULT_STRATEGY, 1), text},
      {"blocks ended by full flushes", ZlibStream(text, 6, Z_DEFAULT_STRATEGY, 8, 9000), text},
      {"fixed codes", ZlibStream(text, 6, Z_FIXED, 8), text},
      {"stored blocks", ZlibStream(text, 0, Z_DEFAULT_STRATEGY, 8), text},
      {"empty", ZlibStream("", 6, Z_DEFAULT_STRATEGY, 8), ""},
  };
  for (size_t n = 1; n <= 40; ++n) {
    cases.push_back({"short text of " + std::to_string(n), ZlibStream(text.substr(n, n), 6, Z_DEFAULT_STRATEGY, 8),
                     text.substr(n, n)});
  }
  if (EncoderAvailable(Encoder::Libdeflate)) {
    for (const std::string& data : {text, text.substr(0, 300), std::string()}) {
      Bytes stream;
      ASSERT_TRUE(EncodeChunk(Encoder::Libdeflate, ToBytes(data), {}, true, &stream));
      cases.push_back({"libdeflate, " + std::to_string(data.size()) + " bytes", stream, data});
    }
  }
  const std::string next = "and then some more text";
  const Bytes nextStream = ZlibStream(next, 6, Z_DEFAULT_STRATEGY, 8);
  std::set<size_t> tailLengths;
  for (const Case& c : cases) {
    Bytes joined = ToBytes("prefix");
    joined.insert(joined.end(), c.stream.begin(), c.stream.end());
    ASSERT_TRUE(ContinueDeflateStream(&joined, 6)) << c.what;
    tailLengths.insert(joined.size() - 6 - c.stream.size());
    ASSERT_TRUE(std::equal(joined.end() - 4, joined.end(), ToBytes(std::string("\0\0\xFF\xFF", 4)).begin()));
    joined.insert(joined.end(), nextStream.begin(), nextStream.end());
    EXPECT_TRUE(Inflate(Bytes(joined.begin() + 6, joined.end())) == c.data + next) << c.what;
  }
  EXPECT_EQ(tailLengths, (std::set<size_t>{4, 5}));
}

// Bytes that are not exactly one whole stream are refused and left as they were.
TEST(DeflateContinuationTest, RefusesWhatIsNotOneWholeStream) {
  const Bytes whole = ZlibStream(TextBytes(20000), 6, Z_DEFAULT_STRATEGY, 8);
  Bytes continued = whole;
  ASSERT_TRUE(ContinueDeflateStream(&continued, 0));
  const std::vector<std::pair<const char*, Bytes>> bad = {
      {"cut short", Bytes(whole.begin(), whole.end() - 1)},
      {"a byte after it", [&] { Bytes b = whole; b.push_back(0); return b; }()},
      {"already continued", continued},
      {"not deflate", ToBytes(std::string(40, '\xFF'))},
      {"nothing", Bytes()},
  };
  for (const auto& [what, bytes] : bad) {
    Bytes copy = bytes;
    EXPECT_FALSE(ContinueDeflateStream(&copy, 0)) << what;
    EXPECT_TRUE(copy == bytes) << what;
  }
}

}  // namespace
}  // namespace tessaro
