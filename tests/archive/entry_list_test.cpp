/*
 * Checks the texts shown for an archive entry, the record built from its header and the list that
 * holds such records. Tables pair cipher and compression codes with their expected labels, and one
 * header is followed field by field into a record. The list tests add bare records by name and
 * read the names back, so that order, duplicates and removal show up in one comparison. A sorted
 * list refuses a name it already holds, while a list in read order accepts it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_labels.h"
#include "archive/entry_list.h"

namespace tessaro {
namespace {

// Builds a record with just a name and a size; the size tells apart two records of the same name.
ArchiveEntryRecord Named(const std::string& name, uint32_t size = 0) {
  ArchiveEntryRecord r;
  r.szName = name;
  r.sourceSize = size;
  return r;
}

std::vector<std::string> Names(const ArchiveEntryList& list) {
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r.szName);
  return names;
}

TEST(ArchiveLabels, EveryCodeAndMode) {
  struct Case {
    uint32_t code, mode;
    const char* name;
    const char* label;
  };
  // The mode matters only for known block ciphers: BlowFish keeps its name with mode 2 but gets an
  // empty label, and XOR has no mode suffix. Codes from 8 on give empty texts.
  const Case cases[] = {
      {0, 0, "No Encryption", "--------"},
      {0, 1, "No Encryption", "--------"},
      {1, 0, "DES I", "DES-ECB"},
      {1, 1, "DES I", "DES-CBC"},
      {2, 0, "DES III", "DES3-ECB"},
      {2, 1, "DES III", "DES3-CBC"},
      {3, 0, "BlowFish", "BF-ECB"},
      {3, 1, "BlowFish", "BF-CBC"},
      {3, 2, "BlowFish", ""},
      {4, 0, "KSV32 DES I", "DES-ECB"},
      {5, 0, "KSV32 DES II", "DES2-ECB"},
      {6, 0, "KSV32 DES III", "DES3-ECB"},
      {7, 0, "KSV32 XOR", "XOR"},
      {8, 0, "", ""},
      {255, 1, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncryptionTypeName(c.code), c.name) << c.code;
    EXPECT_EQ(EncryptionLabel(c.code, c.mode), c.label) << c.code << "/" << c.mode;
  }
  // The index is the code, so the last, empty text stands for code 5, the first unknown one.
  const char* compression[] = {"---", "ZIP", "LHA", "LZW", "ZOO", ""};
  for (uint32_t code = 0; code < std::size(compression); ++code) EXPECT_EQ(CompressionLabel(code), compression[code]);
}

// The job pages' lines for an entry's cipher (type, mode, order).
TEST(ArchiveLabels, JobPageCipherLines) {
  // The order shows only for DES III, 0 as EDE and 1 as EEE. Types 5 and 7 are named on the
  // decryption line alone; the encryption line reads "No Encryption" for them.
  const struct {
    uint32_t type, mode, order;
    const char* encryption;
    const char* decryption;
  } cases[] = {
      {0, 0, 0, " Encryption: No Encryption", " Decryption: No Decryption"},
      {1, 1, 0, " Encryption: DES I CBC", " Decryption: DES I CBC"},
      {2, 0, 0, " Encryption: DES III ECB EDE", " Decryption: DES III ECB EDE"},
      {2, 1, 1, " Encryption: DES III CBC EEE", " Decryption: DES III CBC EEE"},
      {3, 0, 0, " Encryption: BlowFish ECB", " Decryption: BlowFish ECB"},
      {5, 0, 0, " Encryption: No Encryption", " Decryption: KSV32 DES II ECB"},
      {7, 0, 0, " Encryption: No Encryption", " Decryption: KSV32 XOR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncryptionText(c.type, c.mode, c.order), c.encryption) << c.type;
    EXPECT_EQ(DecryptionText(c.type, c.mode, c.order), c.decryption) << c.type;
  }
}

TEST(EntryRecord, MadeFromAHeader) {
  ArchiveEntryHeader h;
  h.name = "C:\\dir\\a.txt";
  h.sourceSize = 10;
  h.storedSize = 17;
  h.crc32 = 0xBEEF;
  h.encryptionType = 1;
  h.cipherMode = 1;
  h.compressionType = 1;
  h.lastWriteTime = CalendarToFileTime({2021, 3, 7, 4, 5, 6});
  const ArchiveEntryRecord r = MakeEntryRecord(h);
  EXPECT_EQ(r.szName, h.name);
  EXPECT_EQ(r.sourceSize, 10u);
  EXPECT_EQ(r.storedSize, 17u);
  EXPECT_EQ(r.crc32, 0xBEEFu);
  // The text is padded to eight uppercase hex digits, so 0xBEEF gains four leading zeros.
  EXPECT_EQ(r.szCrc, "0000BEEF");
  EXPECT_EQ(r.encryptionLabel, "DES-CBC");
  EXPECT_EQ(r.compressionLabel, "ZIP");
  EXPECT_EQ(r.lastWriteTime, h.lastWriteTime);
  EXPECT_EQ(r.szDateTime, "03/07/2021  04:05:06");  // the C locale's order and separators
  // Seconds since 1970 with the calendar time taken as UTC: midnight of 7 March 2021 is
  // 1615075200, and 04:05:06 adds 14706.
  EXPECT_EQ(r.timeValue, 1615089906u);
}

TEST(EntryList, SortedListsDescendWithoutDuplicates) {
  ArchiveEntryList list(ArchiveEntryList::Order::ByNameDescending);
  for (const char* name : {"/b/x", "/a/y", "C:\\dir\\a.txt", "/c", "/B/x", "/a/y", "/b/x", ""}) {
    list.Add(Named(name));
  }
  EXPECT_FALSE(list.Add(Named("/c", 99)));
  // Names compare byte by byte with case kept: 'C' is above '/', and 'a' is above 'B', so "/B/x"
  // follows "/a/y". The empty name comes last.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\dir\\a.txt", "/c", "/b/x", "/a/y", "/B/x", ""}));
  EXPECT_EQ(list.Find("/c")->sourceSize, 0u);  // the first one stays

  EXPECT_TRUE(list.Remove("/b/x"));
  EXPECT_FALSE(list.Remove("/b/x"));
  EXPECT_EQ(list.Find("/b/x"), nullptr);
  // Once removed, a name can be added again; the new record takes the old place in the order and
  // brings its own size.
  EXPECT_TRUE(list.Add(Named("/b/x", 5)));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\dir\\a.txt", "/c", "/b/x", "/a/y", "/B/x", ""}));
  EXPECT_EQ(list.Find("/b/x")->sourceSize, 5u);
  EXPECT_EQ(list.size(), 6u);

  // The list keeps working after a move.
  ArchiveEntryList moved = std::move(list);
  // The duplicate check must still know the names that came over with the move.
  EXPECT_FALSE(moved.Add(Named("/a/y")));
  EXPECT_TRUE(moved.Remove("/a/y"));
  EXPECT_EQ(moved.size(), 5u);
  moved.Clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.Find("/c"), nullptr);
}

TEST(EntryList, ListsInReadOrderKeepEveryEntry) {
  ArchiveEntryList list;
  for (const char* name : {"/b", "/a", "/b", "/c"}) EXPECT_TRUE(list.Add(Named(name)));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"/b", "/a", "/b", "/c"}));
  // Only the first of the two "/b" entries goes; the later one keeps its place between "/a" and
  // "/c".
  EXPECT_TRUE(list.Remove("/b"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_NE(list.Find("/c"), nullptr);
  EXPECT_EQ(list.Find("/d"), nullptr);
}

TEST(EntryList, LargeSortedListsStayOrdered) {
  ArchiveEntryList list(ArchiveEntryList::Order::ByNameDescending);
  // A scrambled order of 20,000 names, each added twice.
  for (int round = 0; round < 2; ++round) {
    // 7919 shares no factor with 20000, so each round yields every number from 0 to 19999 once.
    // The second round therefore consists of duplicates only.
    for (uint32_t i = 0; i < 20000; ++i) list.Add(Named("/f/" + std::to_string(i * 7919u % 20000)));
  }
  ASSERT_EQ(list.size(), 20000u);
  const std::string* previous = nullptr;
  for (const auto& r : list) {
    if (previous) {
      // Strictly greater, so an equal neighbour fails too. The order is that of text, not of
      // numbers: "/f/9999" comes before "/f/19999".
      EXPECT_GT(*previous, r.szName);
    }
    previous = &r.szName;
  }
}

}  // namespace
}  // namespace tessaro
