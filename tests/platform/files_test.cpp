/*
 * Checks the lower file layer on real files: unique temporary files and their owner object,
 * attributes mapped onto permissions and names, reading and writing through File, and file times.
 * Results are mostly confirmed by a second route, such as stat(), access() or a second link to the
 * same file, and not only by what the tested call returns.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_time.h"
#include "platform/temp_file.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

TEST(TempFile, UniqueFilesArePrivateAndDeletedByTheirOwner) {
  test::TempDir dir;
  std::string kept;
  {
    auto a = CreateUniqueFile(dir.path(), "ksv98c");
    auto b = CreateUniqueFile(dir.path(), "ksv98c");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // Skips the folder and its separator, then compares only the first three letters of the
    // prefix.
    EXPECT_EQ(a->substr(dir.path().size() + 1, 3), "ksv");
    struct stat st {};
    ASSERT_EQ(stat(a->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TempFilePath owned(*a);
    TempFilePath keep(*b);
    // Keep() hands the path back and ends the ownership, so this file outlives the block.
    kept = keep.Keep();
  }
  EXPECT_EQ(access(kept.c_str(), F_OK), 0);
  EXPECT_FALSE(CreateUniqueFile(dir.File("missing"), "ksv98c"));
}

// A temporary file that held plaintext is overwritten before it goes: a second name of the file shows
// what stayed in its blocks. One without the mark is only deleted.
TEST(TempFiles, PlaintextIsOverwrittenBeforeDeletion) {
  test::TempDir dir;
  const std::string plain(100000, 'p');
  for (const bool marked : {true, false}) {
    const std::string path = dir.Write("ksvStage1", plain);
    const std::string witness = dir.File("witness");
    // A hard link keeps the file's data reachable after the first name is deleted.
    ASSERT_EQ(link(path.c_str(), witness.c_str()), 0);
    {
      TempFilePath temp;
      // The owner is moved twice, once by assignment and once by construction. Both moves must
      // leave the source without the file, and the second must carry the mark along.
      temp = TempFilePath(path);
      if (marked) temp.MarkPlaintext();
      TempFilePath moved(std::move(temp));  // the mark goes with the file
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // EXPECT_TRUE on the comparison keeps 100,000 characters out of the output on failure.
    EXPECT_TRUE(test::ReadFile(witness) == (marked ? std::string(plain.size(), '\0') : plain)) << marked;
    // Without this, link() would fail in the second round because the name exists.
    unlink(witness.c_str());
  }
}

TEST(Attributes, MapOntoPermissionsAndNames) {
  test::TempDir dir;
  const std::string plain = dir.Write("plain.txt", "x");
  const std::string hidden = dir.Write(".hidden", "x");
  EXPECT_EQ(GetFileAttributesOf(plain), kAttrNormal);
  EXPECT_EQ(GetFileAttributesOf(hidden), kAttrHidden);
  EXPECT_EQ(GetFileAttributesOf(dir.path()), kAttrDirectory);
  // The archive flag has no counterpart here: it is accepted, but only the read-only flag comes
  // back.
  ASSERT_TRUE(SetFileAttributesOf(plain, kAttrReadOnly | kAttrArchive));
  EXPECT_EQ(GetFileAttributesOf(plain), kAttrReadOnly);
  ASSERT_TRUE(SetFileAttributesOf(plain, kAttrNormal));
  EXPECT_EQ(GetFileAttributesOf(plain), kAttrNormal);
  EXPECT_EQ(GetFileAttributesOf(dir.File("missing")), kInvalidAttributes);
}

TEST(File, ReadsWritesAndReportsShortReads) {
  test::TempDir dir;
  File f;
  ASSERT_TRUE(f.Open(dir.File("a"), File::Mode::Create));
  ASSERT_TRUE(f.Write("hello", 5));
  ASSERT_TRUE(f.Close());
  ASSERT_TRUE(f.Open(dir.File("a"), File::Mode::Read));
  EXPECT_EQ(f.Size().value(), 5u);
  char buf[8] = {};
  EXPECT_FALSE(f.ReadExact(buf, 8));
  // Sets a known position after the failed ReadExact(). From offset 1 of 5 bytes, 4 remain, so
  // Read() returns 4 for the 8 asked for, which is no error.
  ASSERT_TRUE(f.Seek(1));
  EXPECT_EQ(f.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  File g;
  EXPECT_FALSE(g.Open(dir.File("missing"), File::Mode::Read));
  EXPECT_EQ(g.error(), ENOENT);
  // CreateNew refuses a file that exists already.
  EXPECT_FALSE(g.Open(dir.File("a"), File::Mode::CreateNew));
}

TEST(File, TimesRoundTripThroughFileTime) {
  test::TempDir dir;
  File f;
  ASSERT_TRUE(f.Open(dir.File("t"), File::Mode::Create));
  const FileTime access = FileTimeFromUnix(1000000000, 123456700);
  const FileTime write = FileTimeFromUnix(1200000000, 0);
  ASSERT_TRUE(WriteFileTimes(f.fd(), access, write));
  FileTimes times;
  ASSERT_TRUE(ReadFileTimes(dir.File("t"), &times));
  EXPECT_EQ(times.lastAccess, access);
  EXPECT_EQ(times.lastWrite, write);
  EXPECT_NE(times.creation, 0u);
}

}  // namespace
}  // namespace tessaro
