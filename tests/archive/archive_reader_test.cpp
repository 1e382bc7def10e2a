/*
 * Checks how archives are listed, through GetArcFiles for one file and ListArcFiles for several.
 * Tests build archive bytes in memory, write them to a temporary folder and compare the resulting
 * names, sizes and counts. A return of 0 covers both damage and finding nothing to list, so
 * LastErrorCode and the messages in the sink tell the two apart.
 */
#include "archive/archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/extract_path.h"
#include "platform/errors.h"
#include "selection/file_list.h"
#include "tests/archive/archive_bytes.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

using test::ArchiveBytes;
using test::PlainEntry;
using test::RecordingSink;
using test::TempDir;

// Keeps the list's own iteration order, so comparisons against it check order as well as content.
std::vector<std::string> Names(const ArchiveEntryList& list) {
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r.szName);
  return names;
}

class ArchiveReaderTest : public ::testing::Test {
 protected:
  // The code is shared by the whole process; without this reset, tests that expect 0 could see a
  // code left by an earlier test.
  void SetUp() override { LastErrorCode = 0; }
  TempDir dir;
  RecordingSink sink;
};

TEST_F(ArchiveReaderTest, ListsEveryEntryOfEachKind) {
  const std::string plain = ArchiveBytes({PlainEntry("C:\\b.txt", "bbb"), PlainEntry("C:\\a.txt", "aaaa")});
  const std::string sfx = std::string(SfxStubSize, 'M') + plain;
  for (const std::string& bytes : {plain, sfx}) {
    ArchiveEntryList list;
    ASSERT_EQ(GetArcFiles(&sink, list, dir.Write("arc", bytes)), 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\b.txt", "C:\\a.txt"}));
    EXPECT_EQ(list.begin()->sourceSize, 3u);
    EXPECT_EQ(list.begin()->szCrc, "4065CF0D");
  }
  ArchiveEntryList sorted(ArchiveEntryList::Order::ByNameDescending);
  // Both rounds of the loop wrote to "arc", so this reads the copy behind the stub.
  ASSERT_EQ(GetArcFiles(&sink, sorted, dir.File("arc")), 1);
  EXPECT_EQ(Names(sorted), (std::vector<std::string>{"C:\\b.txt", "C:\\a.txt"}));
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ArchiveReaderTest, EmptyArchiveListsNothing) {
  ArchiveEntryList list;
  // An archive without entries is the end marker alone: no magic, so the kind test finds nothing.
  EXPECT_EQ(GetArcFiles(&sink, list, dir.Write("none", std::string(2, '\0'))), 0);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(GetArcFiles(&sink, list, dir.Write("sfx", std::string(SfxStubSize, 'M') + ArchiveBytes({}))), 0);
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ArchiveReaderTest, DamageEndsTheListingAfterTheGoodEntries) {
  const std::string good = ArchiveBytes({PlainEntry("one", "1111"), PlainEntry("two", "22")});
  std::string badSum = good;
  // The offset counts from the start of the archive across the first entry, so changing the name
  // or data of "one" moves the target.
  badSum[3 + 64 + 4 + 4 + 3 + 30] ^= 0x01;  // a byte inside the second header's data
  // Passing false leaves out the end marker, so the resize below removes the last data byte of
  // "two" and not a marker byte.
  std::string truncated = ArchiveBytes({PlainEntry("one", "1111"), PlainEntry("two", "22")}, false);
  truncated.resize(truncated.size() - 1);
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t code;
    // Entries still in the list after the failure. "two" stays when its data is cut short, because
    // its header was intact, but not when its header sum is wrong.
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"wrong header sum", badSum, 2550, {"one"}},
      {"data cut short", truncated, 2007, {"one", "two"}},
      {"no end marker", ArchiveBytes({PlainEntry("one", "1")}, false), 2007, {"one"}},
  };
  for (const auto& c : cases) {
    // A fresh sink per case lets the check below demand exactly one message for each damaged file.
    RecordingSink s;
    ArchiveEntryList list;
    EXPECT_EQ(GetArcFiles(&s, list, dir.Write("bad", c.bytes)), 0) << c.what;
    EXPECT_EQ(LastErrorCode.load(), c.code) << c.what;
    EXPECT_EQ(Names(list), c.names) << c.what;
    EXPECT_EQ(s.errors.size(), 1u) << c.what;
  }
}

TEST_F(ArchiveReaderTest, NoKnownKindIsSilent) {
  ArchiveEntryList list;
  EXPECT_EQ(GetArcFiles(&sink, list, dir.Write("text", "just some text, not an archive")), 0);
  // A missing file gives the same silent 0 as a file of unknown kind.
  EXPECT_EQ(GetArcFiles(&sink, list, dir.File("missing")), 0);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ArchiveReaderTest, ListingComputesSkipCountsOverAllArchivesAndCounts) {
  const std::string a = dir.Write("a.ksv98", ArchiveBytes({PlainEntry("C:\\data\\x\\1.txt", "one")}));
  const std::string b =
      dir.Write("b.ksv98", ArchiveBytes({PlainEntry("C:\\data\\y\\2.txt", "two!"), PlainEntry("C:\\data\\3.txt", "")}));
  ArchiveListing listing;
  std::vector<std::string> seen;
  ASSERT_EQ(ListArcFiles(&sink, {a, b}, kFolderMinimal, &listing,
                         [&](const ArchiveEntryRecord& r) { seen.push_back(r.szName); }),
            1);
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\data\\x\\1.txt", "C:\\data\\y\\2.txt", "C:\\data\\3.txt"}));
  ASSERT_EQ(listing.groups.size(), 2u);
  EXPECT_EQ(listing.groups[1].szPath, b);
  // Alone, the first archive's common folder would be C:\data\x; together they share only C:\data.
  // The same count in both groups shows that it is worked out over all archives.
  for (const auto& g : listing.groups) {
    for (const auto& in : g.inputs) EXPECT_EQ(in.skipCount, 3u) << in.szPath;
  }
  EXPECT_EQ(SelectedFileCount.load(), 3u);
  // "one" gives 3 bytes, "two!" 4 and the empty entry 0, which still counts as a file above.
  EXPECT_EQ(SelectedByteCount.load(), 7u);
  ASSERT_FALSE(sink.controlTexts.empty());
  EXPECT_EQ(sink.controlTexts.back(), (std::pair<int, std::string>{2189, "7 bytes "}));

  // A file of no known kind ends the listing without a message.
  EXPECT_EQ(ListArcFiles(&sink, {a, dir.Write("plain.txt", "hello")}, kFolderMinimal, &listing, {}), 0);
  EXPECT_TRUE(sink.errors.empty());
}

}  // namespace
}  // namespace tessaro
