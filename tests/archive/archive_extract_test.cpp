#include "archive/archive_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/compression.h"
#include "crypto/file_cipher.h"
#include "resources/messages.h"
#include "tests/archive/archive_bytes.h"
#include "tests/archive/job_fixture.h"

namespace tessaro {
namespace {

using test::ArchiveBytes;
using test::PlainEntry;
using test::ReadFile;
using test::TextBytes;
namespace fs = std::filesystem;

class ExtractTest : public test::JobFixture {
 protected:
  // An archive of `sources` made with the fixture's key (Blowfish CBC, compressed).
  std::string Encrypted(const std::vector<std::string>& sources, uint8_t type = 3, uint8_t compression = 1) {
    ArchiveJob job = EncryptJob(type, 1, 1, compression);
    OutputGroup group = Group(dir.File("a.ksv98"), sources);
    EXPECT_EQ(encode(job, &group), 1);
    return group.szPath;
  }
  std::vector<std::string> Outputs() { return FilesIn(out()); }
};

// A wrong key ends the archive at its first entry: one message, nothing written, an existing file kept.
TEST_F(ExtractTest, WrongKeyWritesNothingAndKeepsAnExistingFile) {
  for (uint8_t compression : {0, 1}) {
    const std::string x = dir.Write("src/x.txt", TextBytes(5000));
    const std::string y = dir.Write("src/y.txt", TextBytes(700));
    const std::string archive = Encrypted({x, y}, 3, compression);
    const std::string existing = dir.Write("out/x.txt", "keep me");
    ArchiveJob job = DecryptJob(kFolderNone, kItemAlways);
    job.key = TypedTextToKeyHex("not the key", 56);
    test::ScriptedOwner failing;
    job.window = job.progressList = &failing;
    EXPECT_EQ(decode(job, Selection(archive, {x, y}, kFolderNone)), 0);
    EXPECT_EQ(LastErrorCode.load(), 2559u);
    ASSERT_EQ(failing.errors.size(), 1u);
    EXPECT_EQ(failing.errors[0].caption, "extract()");
    EXPECT_EQ(failing.errors[0].text.rfind("extract() : CRC error (", 0), 0u) << failing.errors[0].text;
    EXPECT_NE(failing.errors[0].text.find(") -> corruption of " + existing + " or wrong key !"), std::string::npos);
    EXPECT_EQ(ReadFile(existing), "keep me");
    EXPECT_EQ(Outputs(), std::vector<std::string>{existing});
    EXPECT_TRUE(FilesIn(temp()).empty());
    fs::remove(existing);
  }
}

// Names that would leave the output folder are refused one by one; the rest is restored. The output
// folder lies three folders deep in the test's own folder, so that every climb a refusal misses still
// lands inside it, where the search below finds it (and the folder goes with the test).
TEST_F(ExtractTest, CraftedNamesStayInsideTheOutputFolder) {
  const std::string deep = dir.File("1/2/3/out");
  struct Case {
    uint32_t mode;
    std::vector<std::string> names;     // the archive's entries, in order
    std::vector<std::string> restored;  // relative to the output folder
    size_t refused;
  };
  const Case cases[] = {
      {kFolderMaximal,
       {"..\\..\\evil1", "C:\\data\\..\\..\\evil2", "C:\\good\\a.txt", "/x/../../evil3"},
       {"good/a.txt"},
       3},
      // The shared folder ends in an empty segment: what follows it starts with a separator.
      {kFolderMinimal, {"C:\\d\\\\x\\evil4", "C:\\d\\\\z\\evil5"}, {}, 2},
      {kFolderNone, {"C:\\d\\..", "C:\\d\\ok.txt"}, {"ok.txt"}, 1},
      {kFolderComplete, {deep + "/../evil7", deep + "/full.txt"}, {"full.txt"}, 1},
  };
  for (const Case& c : cases) {
    fs::create_directories(deep);
    std::vector<test::RawEntry> entries;
    for (const auto& n : c.names) entries.push_back(PlainEntry(n, "data of " + n));
    const std::string archive = dir.Write("crafted.ksv98", ArchiveBytes(entries));
    test::ScriptedOwner s;
    ArchiveJob job = DecryptJob(c.mode, kItemAlways);
    job.outputFolder = deep;
    job.window = job.progressList = &s;
    ASSERT_EQ(decode(job, Selection(archive, c.names, c.mode)), 1) << c.mode;
    EXPECT_EQ(LastErrorCode.load(), 0u);
    std::vector<std::string> expected;
    for (const auto& r : c.restored) expected.push_back(deep + "/" + r);
    EXPECT_EQ(FilesIn(deep), expected) << "mode " << c.mode;
    EXPECT_EQ(s.errors.size(), c.refused) << "mode " << c.mode;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      EXPECT_NE(e.path().filename().string().rfind("evil", 0), 0u) << e.path();
    }
    fs::remove_all(dir.File("1"));
  }
}

// "Mode OverWrite" for a file that exists, with its last-write time equal to, older or newer than the
// entry's.
struct OverwriteCase {
  const char* name;
  uint32_t rule;
  int64_t existingOffset;
  int answer;
  bool extracted;
};

class ExtractOverwriteRules : public ExtractTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(ExtractOverwriteRules, DecideForAnExistingFile) {
  const OverwriteCase c = GetParam();
  const std::string x = dir.Write("src/x.txt", "from the archive");
  test::SetModified(x, 1500000000);
  const std::string archive = Encrypted({x});
  const std::string existing = dir.Write("out/x.txt", "already here");
  test::SetModified(existing, 1500000000 + c.existingOffset);
  ArchiveJob job = DecryptJob(kFolderNone, c.rule);
  owner.overwriteAnswers.push_back(c.answer);
  ASSERT_EQ(decode(job, Selection(archive, {x}, kFolderNone)), 1);
  EXPECT_EQ(ReadFile(existing), c.extracted ? "from the archive" : "already here");
  EXPECT_EQ(owner.asked,
            c.rule == kItemAsk ? std::vector<std::string>{"overwrite " + existing} : std::vector<std::string>{});
  EXPECT_EQ(SelectedFileCount.load(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rules, ExtractOverwriteRules,
                         ::testing::Values(OverwriteCase{"never", kItemNever, -100, 0, false},
                                           OverwriteCase{"always", kItemAlways, 100, 0, true},
                                           OverwriteCase{"newerEqual", kItemNewer, 0, 0, false},
                                           OverwriteCase{"newerWhenNewer", kItemNewer, 100, 0, true},
                                           OverwriteCase{"olderEqual", kItemOlder, 0, 0, false},
                                           OverwriteCase{"olderWhenOlder", kItemOlder, -100, 0, true},
                                           OverwriteCase{"askYes", kItemAsk, 0, 1, true},
                                           OverwriteCase{"askNo", kItemAsk, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Something at the output path that cannot be opened (here a dangling link) still counts as existing.
TEST_F(ExtractTest, AnUnopenableFileStillExists) {
  const std::string x = dir.Write("src/x.txt", "x");
  const std::string archive = Encrypted({x});
  const std::string link = out() + "/x.txt";
  ASSERT_EQ(symlink("nowhere", link.c_str()), 0);
  ArchiveJob job = DecryptJob(kFolderNone, kItemNever);
  ASSERT_EQ(decode(job, Selection(archive, {x}, kFolderNone)), 1);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(out() + "/nowhere"));
}

TEST_F(ExtractTest, AnAnswerForTheRestOfTheRunHoldsInTheDecryptionWizard) {
  const std::string x = dir.Write("src/x.txt", "new x");
  const std::string y = dir.Write("src/y.txt", "new y");
  const std::string archive = Encrypted({x, y});
  dir.Write("out/x.txt", "old");
  dir.Write("out/y.txt", "old");
  ActiveWizard = kDecryptionWizard;
  ArchiveJob job = DecryptJob(kFolderNone, kItemAsk);
  owner.overwriteAnswers = {1};
  owner.ruleAfterAnswer = kItemAlways;
  ASSERT_EQ(decode(job, Selection(archive, {x, y}, kFolderNone)), 1);
  EXPECT_EQ(owner.asked.size(), 1u);
  EXPECT_EQ(job.existingFilePolicy, kItemAlways);
  EXPECT_EQ(ReadFile(out() + "/y.txt"), "new y");
}

TEST_F(ExtractTest, FileTimesAreTheEntrysOrNow) {
  const std::string x = dir.Write("src/x.txt", "x");
  test::SetModified(x, 1234567890);
  const std::string archive = Encrypted({x});
  for (uint32_t restore : {0u, 1u}) {
    ArchiveJob job = DecryptJob(kFolderNone);
    job.restoreFileTime = restore;
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(decode(job, Selection(archive, {x}, kFolderNone)), 1);
    struct stat st {};
    ASSERT_EQ(stat((out() + "/x.txt").c_str(), &st), 0);
    if (restore == 0) {
      EXPECT_EQ(st.st_mtime, 1234567890);
      EXPECT_EQ(st.st_atime, 1234567890);
    } else {
      EXPECT_GE(st.st_mtime, before);
    }
  }
}

TEST_F(ExtractTest, CompleteRestoresTheStoredPaths) {
  const std::string x = dir.Write("src/deep/x.txt", "x");
  const std::string archive = Encrypted({x});
  fs::remove_all(dir.File("src"));
  ArchiveJob job = DecryptJob(kFolderComplete);
  ASSERT_EQ(decode(job, Selection(archive, {x}, kFolderComplete)), 1);
  EXPECT_EQ(ReadFile(x), "x");
  EXPECT_TRUE(Outputs().empty());
}

// Entries of types this program cannot read are reported and passed over; the next one is restored.
TEST_F(ExtractTest, UnknownTypesAreSkipped) {
  test::RawEntry lha = PlainEntry("C:\\lha.txt", "lha data");
  lha.header.compressionType = 2;
  test::RawEntry badMode = PlainEntry("C:\\mode.txt", "12345678\x08");
  badMode.header.encryptionType = 1;
  badMode.header.cipherMode = 2;
  const std::string archive = dir.Write("a.ksv98", ArchiveBytes({lha, badMode, PlainEntry("C:\\good.txt", "good")}));
  ArchiveJob job = DecryptJob(kFolderNone);
  ASSERT_EQ(decode(job, Selection(archive, {"C:\\lha.txt", "C:\\mode.txt", "C:\\good.txt"}, kFolderNone)), 1);
  EXPECT_EQ(Outputs(), std::vector<std::string>{out() + "/good.txt"});
  ASSERT_EQ(owner.errors.size(), 2u);
  EXPECT_EQ(owner.errors[0].text,
            "ValidCompressionType() : Unknown compression type for file C:\\lha.txt, trying to skip");
  EXPECT_EQ(owner.errors[1].text,
            "ValidEncryptionType() : Unknown encryption type for file C:\\mode.txt, trying to skip");
}

// Entries stored without encryption are checked against their check value (of the source bytes: a
// deliberate check, where readers of the older format wrote such entries unchecked), and no entry
// expands beyond its stated size. Damaged data ends the archive at that entry: its one message, nothing
// written, and the good entry after it is not reached.
TEST_F(ExtractTest, DamagedDataEndsTheArchiveAtItsEntry) {
  auto zipped = [&](const std::string& name, const std::string& content, uint32_t crc, uint32_t size) {
    StageCounts counts;
    EXPECT_EQ(zip(nullptr, dir.Write("plain", content), dir.File("plain.gz"), &counts), 1);
    test::RawEntry e = PlainEntry(name, "");
    e.header.compressionType = 1;
    e.header.crc32 = crc ? crc : counts.crc32;
    e.header.sourceSize = size ? size : static_cast<uint32_t>(content.size());
    e.data = ReadFile(dir.File("plain.gz"));
    return e;
  };
  test::RawEntry flipped = PlainEntry("C:\\damaged.txt", "stored as it is");
  flipped.data[3] ^= 1;
  test::RawEntry cut = zipped("C:\\damaged.txt", TextBytes(20000), 0, 0);
  cut.data.resize(cut.data.size() / 2);
  struct Case {
    const char* what;
    test::RawEntry entry;
    uint32_t code;
    std::string message;  // how the one message starts
  };
  const Case cases[] = {
      {"a stored byte changed", flipped, kMsgCrcError, "extract() : CRC error ("},
      {"a wrong check value", zipped("C:\\damaged.txt", "zipped", 0x1234, 0), kMsgCrcError,
       "extract() : CRC error ("},
      {"more data than stated", zipped("C:\\damaged.txt", std::string(1 << 20, 'x'), 0, 6), kMsgLargerThanStated,
       "extract() : C:\\damaged.txt expands beyond its stated size of 6 bytes -> corruption of the entry"},
      {"a cut member", cut, kMsgGzread, "unzip() : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = dir.Write("a.ksv98", ArchiveBytes({c.entry, PlainEntry("C:\\good.txt", "good")}));
    test::ScriptedOwner s;
    ArchiveJob job = DecryptJob(kFolderNone);
    job.window = job.progressList = &s;
    DecodeReport report;
    EXPECT_EQ(decode(job, Selection(archive, {"C:\\damaged.txt", "C:\\good.txt"}, kFolderNone), &report), 0);
    EXPECT_EQ(LastErrorCode.load(), c.code);
    EXPECT_TRUE(Outputs().empty());
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].text.rfind(c.message, 0), 0u) << s.errors[0].text;
    EXPECT_TRUE(FilesIn(temp()).empty());
  }
}

// Two entries that come to one output path in one run: the later one is decided by "Mode OverWrite"
// like any existing file, and the archive is marked, so that a job does not wipe it.
TEST_F(ExtractTest, EntriesThatMeetInOnePathFollowTheRule) {
  struct Case {
    const char* what;
    uint32_t rule;
    std::deque<int> answers;
    std::string kept;
    size_t asked;
  };
  const Case cases[] = {
      {"never", kItemNever, {}, "first", 0},
      {"always", kItemAlways, {}, "second", 0},
      {"asked, yes", kItemAsk, {1}, "second", 1},
      {"asked, no", kItemAsk, {0}, "first", 1},
  };
  const std::string archive = dir.Write(
      "a.ksv98", ArchiveBytes({PlainEntry("C:\\one\\x.txt", "first"), PlainEntry("C:\\two\\x.txt", "second")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScriptedOwner s;
    s.overwriteAnswers = c.answers;
    ArchiveJob job = DecryptJob(kFolderNone, c.rule);
    job.window = job.progressList = &s;
    DecodeReport report;
    EXPECT_EQ(decode(job, Selection(archive, {"C:\\one\\x.txt", "C:\\two\\x.txt"}, kFolderNone), &report), 1);
    EXPECT_EQ(LastErrorCode.load(), 0u);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_EQ(s.asked.size(), c.asked);
    EXPECT_TRUE(report.metOwnOutput);
    EXPECT_FALSE(report.incomplete);
    EXPECT_EQ(ReadFile(out() + "/x.txt"), c.kept);
    fs::remove_all(out());
    fs::create_directories(out());
  }
  // A file that was there before the run is no file of the job.
  dir.Write("out/x.txt", "before");
  ArchiveJob job = DecryptJob(kFolderNone, kItemAlways);
  DecodeReport report;
  ASSERT_EQ(decode(job, Selection(archive, {"C:\\one\\x.txt"}, kFolderNone), &report), 1);
  EXPECT_FALSE(report.metOwnOutput);
  EXPECT_EQ(ReadFile(out() + "/x.txt"), "first");
}

// An entry that cannot be written for a reason of its own output path (its name is longer than the
// file system allows, a folder stands at its name) is reported; the entries after it are still
// restored, and the archive counts as incomplete.
TEST_F(ExtractTest, AnEntryThatCannotBeWrittenDoesNotStopTheArchive) {
  const std::string tooLong(300, 'n');
  const std::vector<std::string> names = {"C:\\first.txt", "C:\\" + tooLong, "C:\\folder", "C:\\last.txt"};
  const std::string archive = dir.Write("a.ksv98", ArchiveBytes({PlainEntry(names[0], "1"), PlainEntry(names[1], "2"),
                                                                 PlainEntry(names[2], "3"), PlainEntry(names[3], "4")}));
  fs::create_directories(out() + "/folder/inside");
  ArchiveJob job = DecryptJob(kFolderNone, kItemAlways);
  DecodeReport report;
  EXPECT_EQ(decode(job, Selection(archive, names, kFolderNone), &report), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_TRUE(report.incomplete);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{out() + "/first.txt", out() + "/last.txt"}));
  EXPECT_TRUE(fs::is_directory(out() + "/folder/inside"));
  ASSERT_EQ(owner.errors.size(), 2u);
  EXPECT_NE(owner.errors[0].text.find(out() + "/" + tooLong), std::string::npos) << owner.errors[0].text;
  EXPECT_NE(owner.errors[1].text.find(out() + "/folder"), std::string::npos) << owner.errors[1].text;
  EXPECT_TRUE(FilesIn(temp()).empty());
}

// Damage never leaves a partial output or a temporary file behind.
TEST_F(ExtractTest, DamagedArchivesEndCleanly) {
  const std::string x = dir.Write("src/x.txt", TextBytes(20000));
  const std::string y = dir.Write("src/y.txt", TextBytes(30000));
  const std::string good = ReadFile(Encrypted({x, y}));
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::vector<std::string> restored;
  };
  // A byte of the last entry's data changed, three cipher blocks before its end (its padding stays
  // intact): the check fails and that entry alone is not written.
  std::string badData = good;
  badData[good.size() - 2 - 20] ^= 0x40;
  const Case cases[] = {
      {"cut inside the second entry", good.substr(0, good.size() - 100), 0, {out() + "/x.txt"}},
      {"cut inside the first header", good.substr(0, 40), 1, {}},
      {"a byte changed", badData, 0, {out() + "/x.txt"}},
  };
  for (const Case& c : cases) {
    const std::string archive = dir.Write("damaged.ksv98", c.bytes);
    test::ScriptedOwner s;
    ArchiveJob job = DecryptJob(kFolderNone);
    job.window = job.progressList = &s;
    EXPECT_EQ(decode(job, Selection(archive, {x, y}, kFolderNone)), c.result) << c.what;
    EXPECT_EQ(Outputs(), c.restored) << c.what;
    EXPECT_FALSE(s.errors.empty()) << c.what;
    EXPECT_TRUE(FilesIn(temp()).empty()) << c.what;
    for (const auto& f : Outputs()) EXPECT_NE(fs::path(f).filename().string().rfind("ksv", 0), 0u) << f;
    fs::remove_all(out());
    fs::create_directories(out());
  }
}

// Legacy KSV32 files: read from offset 0 or behind their own extractor, decrypted without a check,
// "-SRT-" entries reported and skipped.
std::string LegacyEntry(const std::string& marker, const std::string& name, const std::string& data) {
  std::string h = marker;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i));
  };
  put32(static_cast<uint32_t>(data.size()));
  put32(0);
  put32(1000000000);
  h += std::string(2, '\0');
  h += static_cast<char>(name.size());
  h += name;
  h += std::string(5, '\x11');
  uint8_t sum = 0;
  for (char c : h) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  return std::string(1, static_cast<char>(h.size())) + static_cast<char>(sum) + h + data;
}

TEST_F(ExtractTest, LegacyFilesDecryptAtEitherOffset) {
  const std::string plain = dir.Write("plain", "legacy content, not a multiple of eight");
  const std::string key = TypedTextToKeyHex("the secret key", 56);
  FilePassResult r;
  ASSERT_EQ(des(nullptr, plain, dir.File("des1"), key, "", DesVariant::LegacyDes1, CipherMode::Ecb, DesOrder::Ede,
                CipherDirection::Encrypt, r),
            1);
  ASSERT_EQ(des(nullptr, plain, dir.File("des2"), key, "", DesVariant::LegacyDes2, CipherMode::Ecb, DesOrder::Ede,
                CipherDirection::Encrypt, r),
            1);
  const std::string body = LegacyEntry("-SRT-", "C:\\xor.txt", "xxxx") +
                           LegacyEntry("-DES-", "C:\\one.txt", ReadFile(dir.File("des1"))) +
                           LegacyEntry("-DE2-", "C:\\two.txt", ReadFile(dir.File("des2"))) + std::string(1, '\0');
  for (const std::string& bytes : {body, std::string(LegacySfxOffset, 'M') + body}) {
    const std::string archive = dir.Write("old.ksv", bytes);
    test::ScriptedOwner s;
    ArchiveJob job = DecryptJob(kFolderNone);
    job.window = job.progressList = &s;
    ASSERT_EQ(decode(job, Selection(archive, {"C:\\xor.txt", "C:\\one.txt", "C:\\two.txt"}, kFolderNone)), 1);
    EXPECT_EQ(ReadFile(out() + "/one.txt"), ReadFile(plain));
    EXPECT_EQ(ReadFile(out() + "/two.txt"), ReadFile(plain));
    EXPECT_FALSE(fs::exists(out() + "/xor.txt"));
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].text, "ValidEncryptionType() : Unknown encryption type for file C:\\xor.txt, trying to skip");
    EXPECT_NE(std::find(s.progress.begin(), s.progress.end(), "Decrypting two.txt using KSV32 DES II ECB"),
              s.progress.end());
    fs::remove_all(out());
    fs::create_directories(out());
  }
}

TEST_F(ExtractTest, OnlyTheSelectedEntriesAreRestored) {
  const std::string x = dir.Write("src/x.txt", "x");
  const std::string y = dir.Write("src/y.txt", "y");
  const std::string archive = Encrypted({x, y});
  ArchiveJob job = DecryptJob(kFolderNone);
  SelectedFileCount = 1;
  ProcessedByteCount = 0;
  ASSERT_EQ(decode(job, Selection(archive, {y}, kFolderNone)), 1);
  EXPECT_EQ(Outputs(), std::vector<std::string>{out() + "/y.txt"});
  EXPECT_EQ(ProcessedByteCount.load(), 1u);
  EXPECT_EQ(owner.controlTexts.back(), (std::pair<int, std::string>{2188, "0 file(s) left "}));
}

// A replaced file keeps its permissions; a temporary folder on another file system (the finished
// file is copied into place instead of renamed) works the same and leaves nothing behind.
TEST_F(ExtractTest, PlacesFilesFromAnyTemporaryFolder) {
  const std::string x = dir.Write("src/x.txt", TextBytes(3000));
  const std::string archive = Encrypted({x});
  const std::string existing = dir.Write("out/x.txt", "old");
  chmod(existing.c_str(), 0640);
  char other[] = "/dev/shm/tessaro-extract-XXXXXX";
  const bool inMemory = mkdtemp(other) != nullptr;
  for (const std::string& folder : {temp(), inMemory ? std::string(other) : temp()}) {
    ArchiveJob job = DecryptJob(kFolderNone, kItemAlways);
    job.temporaryFolder = folder;
    ASSERT_EQ(decode(job, Selection(archive, {x}, kFolderNone)), 1) << folder;
    EXPECT_EQ(ReadFile(existing), ReadFile(x));
    struct stat st {};
    ASSERT_EQ(stat(existing.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(FilesIn(folder).empty()) << folder;
  }
  if (inMemory) fs::remove_all(other);
  EXPECT_EQ(Outputs(), std::vector<std::string>{existing});
}

// Archives an earlier build wrote (Blowfish CBC compressed, with a text of several deflate chunks and a
// chunk stored as it is; Triple DES EDE ECB uncompressed) restore to the very bytes they were made of.
TEST_F(ExtractTest, ArchivesWrittenBeforeRestoreToTheSameBytes) {
  struct Fixture {
    const char* file;
    std::vector<std::pair<std::string, std::string>> files;  // name and content
  };
  const Fixture fixtures[] = {
      {"blowfish_cbc_zip.ksv98",
       {{"text.txt", TextBytes(600000)},
        {"random.bin", test::RandomBytes(20000, 11)},
        {"seven.txt", "seven!!"},
        {"empty", ""}}},
      {"3des_ede_ecb_stored.ksv98",
       {{"random.bin", test::RandomBytes(20000, 11)}, {"seven.txt", "seven!!"}, {"empty", ""}}},
  };
  for (const Fixture& f : fixtures) {
    const std::string archive = std::string(TESSARO_ARCHIVE_DATA) + "/" + f.file;
    ArchiveListing listing;
    ASSERT_EQ(ListArcFiles(nullptr, {archive}, kFolderNone, &listing, nullptr), 1) << f.file;
    ArchiveJob job = DecryptJob(kFolderNone);
    ASSERT_EQ(decode(job, listing.groups[0]), 1) << f.file;
    std::vector<std::string> expected;
    for (const auto& [name, content] : f.files) {
      EXPECT_TRUE(ReadFile(out() + "/" + name) == content) << f.file << " " << name;
      expected.push_back(out() + "/" + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Outputs(), expected) << f.file;
    EXPECT_TRUE(FilesIn(temp()).empty());
    fs::remove_all(out());
    fs::create_directories(out());
  }
}

// An entry that fails after part of it was written (a full disk at any point, damaged data found by the
// check at its end, a cut archive) leaves no partial output and no temporary file, and an existing
// file as it was.
TEST_F(ExtractTest, AnEntryThatFailsHalfWayLeavesNoPartialOutput) {
  // Over 1 MiB stored either way: the entry inflates and writes on a thread of its own.
  const std::string x = dir.Write("src/x.txt", TextBytes(700000) + test::RandomBytes(1200000, 3));
  for (const uint8_t compression : {0, 1}) {
    const std::string good = ReadFile(Encrypted({x}, 3, compression));
    std::string damaged = good;
    damaged[good.size() / 2] ^= 0x10;
    struct Case {
      std::string what;
      std::string bytes;
      size_t limit;  // of the file size; 0 for none
    };
    const Case cases[] = {
        {"full before the first byte", good, 1},
        {"full after the first buffer", good, 300000},
        {"full one byte before the end", good, 1900000 - 1},
        {"a byte changed half-way", damaged, 0},
        {"cut half-way", good.substr(0, good.size() / 2), 0},
    };
    for (const Case& c : cases) {
      const std::string what = c.what + (compression ? ", compressed" : "");
      const std::string archive = dir.Write("case.ksv98", c.bytes);
      const std::string existing = dir.Write("out/x.txt", "keep me");
      test::ScriptedOwner s;
      ArchiveJob job = DecryptJob(kFolderNone);
      job.window = job.progressList = &s;
      {
        std::optional<test::FileSizeLimit> full;
        if (c.limit) full.emplace(c.limit);
        EXPECT_EQ(decode(job, Selection(archive, {x}, kFolderNone)), 0) << what;
      }
      EXPECT_FALSE(s.errors.empty()) << what;
      EXPECT_EQ(ReadFile(existing), "keep me") << what;
      EXPECT_EQ(Outputs(), std::vector<std::string>{existing}) << what;
      EXPECT_TRUE(FilesIn(temp()).empty()) << what;
    }
  }
}

TEST_F(ExtractTest, NoKnownKindIsPassedOverSilently) {
  ArchiveJob job = DecryptJob();
  EXPECT_EQ(decode(job, Group(dir.Write("text", "plain text"), {"x"})), 0);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_TRUE(owner.errors.empty());
}

}  // namespace
}  // namespace tessaro
