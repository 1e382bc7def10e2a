#include "archive/file_deflater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/compression.h"
#include "platform/errors.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::RandomBytes;
using test::RecordingSink;
using test::TempDir;
using test::TextBytes;

struct Member {
  std::string bytes;
  StageCounts counts;
};

ByteOutput Into(std::string* bytes) {
  return [bytes](const uint8_t* data, size_t size) {
    bytes->append(reinterpret_cast<const char*>(data), size);
    return true;
  };
}

// Each file alone, the way a single file is compressed.
Member Alone(const std::string& path) {
  Member m;
  File in;
  EXPECT_TRUE(in.Open(path, File::Mode::Read));
  RecordingSink sink;
  EXPECT_EQ(DeflateFile(&sink, in, Into(&m.bytes), &m.counts), 1) << path;
  return m;
}

// Files around every boundary of the look-ahead: empty, tiny, just under and at the size handed on
// ahead, one chunk, one byte more, several chunks of text and of random bytes.
std::vector<std::string> Sources(TempDir& dir) {
  std::vector<std::string> paths;
  const std::vector<std::string> data = {"",
                                         "x",
                                         TextBytes(64 * 1024 - 1),
                                         TextBytes(64 * 1024),
                                         RandomBytes(256 * 1024, 1),
                                         TextBytes(256 * 1024 + 1),
                                         TextBytes(900000),
                                         RandomBytes(600000, 2) + TextBytes(100000),
                                         "tail"};
  for (size_t i = 0; i < data.size(); ++i) paths.push_back(dir.Write("f" + std::to_string(i), data[i]));
  return paths;
}

// Files deflated in a row, each next one started ahead (right or, on odd turns, a file out of turn),
// give the same members and counts as each file alone.
TEST(FileDeflaterTest, MembersDoNotDependOnWhatWasStartedAhead) {
  TempDir dir;
  const std::vector<std::string> paths = Sources(dir);
  for (const bool wrongTurns : {false, true}) {
    FileDeflater deflater;
    for (size_t i = 0; i < paths.size(); ++i) {
      File opened;
      File* source = deflater.Started(paths[i]);
      const bool expectStarted = i > 0 && !(wrongTurns && i % 2 == 0);
      EXPECT_EQ(source != nullptr, expectStarted) << i;
      if (!source) {
        ASSERT_TRUE(opened.Open(paths[i], File::Mode::Read));
        source = &opened;
      }
      Member m;
      RecordingSink sink;
      const auto startNext = [&] {
        if (i + 1 >= paths.size()) return;
        deflater.StartAhead(wrongTurns && i % 2 == 1 ? paths[0] : paths[i + 1]);
      };
      ASSERT_EQ(deflater.Deflate(&sink, *source, Into(&m.bytes), &m.counts, startNext), 1) << i;
      const Member alone = Alone(paths[i]);
      EXPECT_EQ(m.bytes, alone.bytes) << i;
      EXPECT_EQ(m.counts.crc32, alone.counts.crc32) << i;
      EXPECT_EQ(m.counts.bytes, alone.counts.bytes) << i;
    }
  }
}

// A file that cannot be read ahead is left for its turn; an abort while the next file is started
// stops the member in progress and keeps nothing started.
TEST(FileDeflaterTest, FailuresAheadAreLeftForTheirTurn) {
  TempDir dir;
  const std::string big = dir.Write("big", TextBytes(700000));
  const std::string next = dir.Write("next", TextBytes(300000));
  FileDeflater deflater;
  deflater.StartAhead(dir.File("missing"));
  EXPECT_EQ(deflater.Started(dir.File("missing")), nullptr);

  File in;
  ASSERT_TRUE(in.Open(big, File::Mode::Read));
  RecordingSink sink;
  std::string bytes;
  const auto abortThenStart = [&] {
    AbortRequested = true;
    deflater.StartAhead(next);
  };
  EXPECT_EQ(deflater.Deflate(&sink, in, Into(&bytes), nullptr, abortThenStart), 0);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  EXPECT_TRUE(sink.errors.empty());
  AbortRequested = false;
  LastErrorCode = 0;
  EXPECT_EQ(deflater.Started(next), nullptr);
}

}  // namespace
}  // namespace tessaro
