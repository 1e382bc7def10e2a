#include "archive/archive_writer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_extract.h"
#include "archive/archive_reader.h"
#include "archive/cipher_stage.h"
#include "platform/file_time.h"
#include "tests/archive/archive_bytes.h"
#include "tests/archive/job_fixture.h"

namespace tessaro {
namespace {

using test::RandomBytes;
using test::ReadFile;
using test::SyllableText;
using test::TextBytes;
namespace fs = std::filesystem;

// Each entry of `archive` in order: its header and the data that follows it.
std::vector<std::pair<ArchiveEntryHeader, std::string>> ReadEntries(const std::string& path) {
  std::vector<std::pair<ArchiveEntryHeader, std::string>> entries;
  OpenArchive archive;
  if (OpenArchiveAtFirstEntry(nullptr, "test", path, &archive) != OpenArchiveResult::Opened) return entries;
  ArchiveEntryHeader header;
  uint32_t headerLength = 0;
  while (read_header(nullptr, archive.file, &header, &headerLength, archive.kind)) {
    std::string data(header.storedSize, '\0');
    if (archive.file.Read(data.data(), data.size()) != static_cast<ptrdiff_t>(data.size())) break;
    entries.emplace_back(header, std::move(data));
  }
  return entries;
}

uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Every algorithm, mode, order and compression: what goes in comes out, through one archive and
// through outputs of one entry each.
struct CipherCase {
  uint8_t type, mode, order, compression;
};

class WriterRoundTrip : public test::JobFixture, public ::testing::WithParamInterface<CipherCase> {};

TEST_P(WriterRoundTrip, RestoresEveryByteAndTime) {
  const CipherCase c = GetParam();
  const std::vector<std::pair<std::string, std::string>> files = {
      {"src/empty", ""},
      {"src/ten.txt", "0123456789"},
      {"src/sub/mixed.bin", TextBytes(40000) + RandomBytes(30001, 1)}};
  std::vector<std::string> sources;
  for (const auto& [name, data] : files) {
    sources.push_back(dir.Write(name, data));
    test::SetModified(sources.back(), 1600000000);
  }
  ArchiveJob job = EncryptJob(c.type, c.mode, c.order, c.compression);
  OutputGroup group = Group(dir.File("all.ksv98"), sources);
  ASSERT_EQ(encode(job, &group), 1) << LastErrorCode.load();
  EXPECT_TRUE(std::all_of(group.inputs.begin(), group.inputs.end(), [](const auto& in) { return in.written; }));

  ArchiveJob decrypt = DecryptJob(kFolderMinimal);
  ASSERT_EQ(decode(decrypt, Selection(group.szPath, sources, kFolderMinimal)), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  for (const auto& [name, data] : files) {
    const std::string restored = out() + "/" + name;
    EXPECT_EQ(ReadFile(restored), data) << name;
    struct stat st {};
    ASSERT_EQ(stat(restored.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1600000000) << name;
  }

  // One output per source, each holding that one entry.
  fs::remove_all(out());
  for (const std::string& source : sources) {
    OutputGroup single = Group(source + ".ksv98", {source});
    ASSERT_EQ(encode(job, &single), 1);
    EXPECT_EQ(EntryNames(single.szPath), std::vector<std::string>{source});
    ASSERT_EQ(decode(decrypt, Selection(single.szPath, {source}, kFolderNone)), 1);
  }
  EXPECT_EQ(ReadFile(out() + "/mixed.bin"), files[2].second);
  EXPECT_TRUE(FilesIn(temp()).empty());
  EXPECT_TRUE(owner.errors.empty()) << owner.errors[0].text;
}

std::vector<CipherCase> AllCiphers() {
  std::vector<CipherCase> cases;
  for (uint8_t compression : {0, 1}) {
    cases.push_back({0, 0, 0, compression});
    for (uint8_t mode : {0, 1}) {
      cases.push_back({1, mode, 0, compression});
      cases.push_back({2, mode, 0, compression});
      cases.push_back({2, mode, 1, compression});
      cases.push_back({3, mode, 0, compression});
    }
  }
  return cases;
}

std::string CipherCaseName(const ::testing::TestParamInfo<CipherCase>& info) {
  const CipherCase c = info.param;
  const char* const types[] = {"none", "des", "tripledes", "blowfish"};
  return std::string(types[c.type]) + (c.mode ? "_cbc" : "_ecb") + (c.order ? "_eee" : "_ede") +
         (c.compression ? "_zip" : "_stored");
}

INSTANTIATE_TEST_SUITE_P(Ciphers, WriterRoundTrip, ::testing::ValuesIn(AllCiphers()), CipherCaseName);

// Each compressed entry, deciphered with its own key and vector, is one standard gzip member with the
// format's ten header bytes, which zlib's own inflater expands to the source: what any earlier build
// and any other reader of the format needs, whichever encoder and chunking wrote it.
class WriterMembers : public test::JobFixture, public ::testing::WithParamInterface<CipherCase> {};

// zlib's gzip inflate of one whole member; no value when it is no complete member.
std::optional<std::string> Gunzip(const std::string& member) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
  z.avail_in = static_cast<uInt>(member.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
  }
  const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

TEST_P(WriterMembers, EachDecipheredEntryIsAGzipMemberOfItsSource) {
  const CipherCase c = GetParam();
  std::string repeats;
  for (int i = 0; i < 40; ++i) repeats += RandomBytes(8000, 5);
  // Empty, a small file deflated on the calling thread, and members of several chunks: text, stored
  // random chunks between deflated ones, repeats of random bytes only a far match finds, and text
  // whose chunks libdeflate deflates (each chunk but the last continued with a sync flush).
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""},
      {"small.txt", TextBytes(5000)},
      {"chunks.bin", TextBytes(300000) + RandomBytes(600000, 6) + TextBytes(100001)},
      {"repeats.bin", repeats},
      {"syllables.txt", SyllableText(700000)}};
  std::vector<std::string> sources;
  for (const auto& [name, data] : files) sources.push_back(dir.Write("src/" + name, data));
  ArchiveJob job = EncryptJob(c.type, c.mode, c.order, c.compression);
  OutputGroup group = Group(dir.File("members.ksv98"), sources);
  ASSERT_EQ(encode(job, &group), 1) << LastErrorCode.load();

  const auto entries = ReadEntries(group.szPath);
  ASSERT_EQ(entries.size(), files.size());
  for (size_t entry = 0; entry < entries.size(); ++entry) {
    const auto& [header, stored] = entries[entry];
    std::string member;
    if (c.type == 0) {
      member = stored;
    } else {
      const auto cipher = MakeCipherStream(CipherDirection::Decrypt, header, job.key, job.iv);
      ASSERT_TRUE(cipher);
      const ByteOutput collect = [&](const uint8_t* data, size_t size) {
        member.append(reinterpret_cast<const char*>(data), size);
        return true;
      };
      ASSERT_TRUE(cipher->Put(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), collect));
      ASSERT_TRUE(cipher->Finish(collect));
    }
    const std::string& name = files[entry].first;
    EXPECT_EQ(member.substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B", 10)) << name;
    const std::optional<std::string> expanded = Gunzip(member);
    ASSERT_TRUE(expanded) << name << ": no whole gzip member";
    EXPECT_TRUE(*expanded == files[entry].second) << name;
  }
  EXPECT_TRUE(owner.errors.empty()) << owner.errors[0].text;
}

std::vector<CipherCase> CompressedCiphers() {
  std::vector<CipherCase> cases;
  for (const CipherCase& c : AllCiphers()) {
    if (c.compression) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Ciphers, WriterMembers, ::testing::ValuesIn(CompressedCiphers()), CipherCaseName);

class WriterTest : public test::JobFixture {};

// The sizes and check values the format prescribes for small entries.
TEST_F(WriterTest, StoresTheFormatsSizesAndCheckValues) {
  const std::string ten = dir.Write("ten", "0123456789");
  const std::string empty = dir.Write("empty", "");
  struct Case {
    uint8_t type, mode, compression;
    std::string source;
    uint32_t stored, sourceSize;
  };
  const Case cases[] = {
      {1, 0, 0, ten, 17, 10},   // two blocks and the trailer byte
      {0, 0, 0, ten, 10, 10},   // the bytes themselves
      {0, 0, 0, empty, 0, 0},   // nothing at all
      {3, 1, 0, empty, 1, 0},   // the trailer byte 0 alone
      {0, 0, 1, empty, 20, 0},  // the 20-byte empty gzip member
  };
  for (const Case& c : cases) {
    ArchiveJob job = EncryptJob(c.type, c.mode, 0, c.compression);
    OutputGroup group = Group(dir.File("a.ksv98"), {c.source});
    ASSERT_EQ(encode(job, &group), 1);
    ArchiveEntryList list;
    ASSERT_EQ(GetArcFiles(nullptr, list, group.szPath), 1);
    ASSERT_EQ(list.size(), 1u);
    const ArchiveEntryRecord& r = *list.begin();
    EXPECT_EQ(r.storedSize, c.stored) << int(c.type) << int(c.compression);
    EXPECT_EQ(r.sourceSize, c.sourceSize);
    if (c.compression == 0) {
      EXPECT_EQ(r.crc32, Crc(ReadFile(c.source)));
    }
  }
  // A compressed, encrypted entry checks the gzip member, which the cipher reads.
  ArchiveJob job = EncryptJob(3, 1, 0, 1);
  OutputGroup group = Group(dir.File("b.ksv98"), {empty});
  ASSERT_EQ(encode(job, &group), 1);
  ArchiveEntryList list;
  GetArcFiles(nullptr, list, group.szPath);
  EXPECT_EQ(list.begin()->crc32,
            Crc(std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20)));
}

TEST_F(WriterTest, WritesTheStageLinesWithTheRatio) {
  const std::string empty = dir.Write("empty", "");
  const std::string text = dir.Write("text.txt", TextBytes(100000));
  ArchiveJob job = EncryptJob(2, 1, 0, 1);
  OutputGroup group = Group(dir.File("a.ksv98"), {empty, text});
  ASSERT_EQ(encode(job, &group), 1);
  ASSERT_GE(owner.progress.size(), 6u);
  EXPECT_EQ(owner.progress[0], "Compressing empty using ZIP");
  EXPECT_EQ(owner.progress[1], "Compressing empty using ZIP, Ratio: 0.0%");
  EXPECT_EQ(owner.progress[2], "Encrypting empty using DES III CBC EDE");
  EXPECT_EQ(owner.progress[3], "Compressing text.txt using ZIP");
  EXPECT_EQ(owner.progress[4].rfind("Compressing text.txt using ZIP, Ratio: 0.", 0), 0u) << owner.progress[4];
  EXPECT_EQ(owner.progress[5], "Encrypting text.txt using DES III CBC EDE");
  const auto texts = owner.controlTexts;
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::pair<int, std::string>{2188, "0 file(s) left "}), texts.end());
}

// Adding to an archive: entries of the sources' names are replaced or kept by the rule; the added
// entries come first, the kept ones follow in their old order.
struct ReplaceCase {
  const char* name;
  uint32_t rule;
  int64_t sourceTimeOffset;  // the source's last-write time against the archived entry's
  int answer;                // for Ask
  bool replaced;
};

class WriterReplaceRules : public test::JobFixture, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(WriterReplaceRules, ReplaceOrKeepTheArchivedEntry) {
  const ReplaceCase c = GetParam();
  const std::string x = dir.Write("x.txt", "old x");
  const std::string y = dir.Write("y.txt", "y");
  test::SetModified(x, 1500000000);
  ArchiveJob job = EncryptJob(3, 1, 0, 0);
  OutputGroup first = Group(dir.File("a.ksv98"), {x, y});
  ASSERT_EQ(encode(job, &first), 1);

  dir.Write("x.txt", "new x");
  test::SetModified(x, 1500000000 + c.sourceTimeOffset);
  const std::string z = dir.Write("z.txt", "z");
  job.overwritePolicy = kOutputAdd;
  job.replacePolicy = c.rule;
  owner.replaceAnswers.push_back(c.answer);
  OutputGroup second = Group(first.szPath, {x, z});
  ASSERT_EQ(encode(job, &second), 1);

  const std::vector<std::string> expected =
      c.replaced ? std::vector<std::string>{x, z, y} : std::vector<std::string>{z, x, y};
  EXPECT_EQ(EntryNames(first.szPath), expected);
  EXPECT_EQ(second.inputs[0].written, c.replaced);
  ArchiveJob decrypt = DecryptJob(kFolderNone);
  ASSERT_EQ(decode(decrypt, Selection(first.szPath, {x}, kFolderNone)), 1);
  EXPECT_EQ(ReadFile(out() + "/x.txt"), c.replaced ? "new x" : "old x");
  EXPECT_EQ(owner.asked.size(), c.rule == kItemAsk ? 1u : 0u);
  if (c.replaced) {
    EXPECT_NE(std::find_if(owner.progress.begin(), owner.progress.end(),
                           [](const std::string& l) { return l.rfind("Replacing x.txt (Date: ", 0) == 0; }),
              owner.progress.end());
  }
  EXPECT_NE(std::find(owner.progress.begin(), owner.progress.end(), "Copying y.txt"), owner.progress.end());
}

INSTANTIATE_TEST_SUITE_P(Rules, WriterReplaceRules,
                         ::testing::Values(ReplaceCase{"never", kItemNever, 100, 0, false},
                                           ReplaceCase{"always", kItemAlways, -100, 0, true},
                                           ReplaceCase{"newerEqual", kItemNewer, 0, 0, false},
                                           ReplaceCase{"newerNewer", kItemNewer, 100, 0, true},
                                           ReplaceCase{"olderEqual", kItemOlder, 0, 0, true},
                                           ReplaceCase{"olderNewer", kItemOlder, 100, 0, false},
                                           ReplaceCase{"askYes", kItemAsk, 0, 1, true},
                                           ReplaceCase{"askSkip", kItemAsk, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, AddingNothingLeavesTheOutputByteForByte) {
  const std::string x = dir.Write("x.txt", "x");
  ArchiveJob job = EncryptJob();
  OutputGroup group = Group(dir.File("a.ksv98"), {x});
  ASSERT_EQ(encode(job, &group), 1);
  const std::string before = ReadFile(group.szPath);
  job.overwritePolicy = kOutputAdd;
  job.replacePolicy = kItemNever;
  ASSERT_EQ(encode(job, &group), 1);
  EXPECT_EQ(ReadFile(group.szPath), before);
  EXPECT_FALSE(group.inputs[0].written);
  EXPECT_TRUE(FilesIn(temp()).empty());
  job.files = JobFiles{};  // the job ends and lets go of its output
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{group.szPath, x}));
}

// The answers of "Output file already exists".
TEST_F(WriterTest, ExistingOutputFollowsTheAnswer) {
  const std::string x = dir.Write("x.txt", "x");
  const std::string y = dir.Write("y.txt", "y");
  ArchiveJob job = EncryptJob();
  OutputGroup group = Group(dir.File("a.ksv98"), {x});
  ASSERT_EQ(encode(job, &group), 1);
  const std::string before = ReadFile(group.szPath);
  job.overwritePolicy = kOutputAsk;

  // Cancel: the job ends with 2581 and the output stays.
  OutputGroup cancel = Group(group.szPath, {y});
  EXPECT_EQ(encode(job, &cancel), 0);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  EXPECT_EQ(ReadFile(group.szPath), before);
  EXPECT_EQ(owner.progress.back(), "Current thread 7 aborted by user !");

  // Add keeps the old entry behind the new one; the answer's rule holds for the rest of the run.
  owner.outputAnswers.push_back({1, OutputChoice::Add, ""});
  owner.ruleAfterAnswer = kOutputAdd;
  OutputGroup add = Group(group.szPath, {y});
  ASSERT_EQ(encode(job, &add), 1);
  EXPECT_EQ(EntryNames(group.szPath), (std::vector<std::string>{y, x}));
  EXPECT_EQ(job.overwritePolicy, kOutputAdd);
  owner.ruleAfterAnswer.reset();

  // Overwrite writes anew; a new name leaves the old output alone.
  job.overwritePolicy = kOutputAsk;
  owner.outputAnswers.push_back({1, OutputChoice::Overwrite, ""});
  OutputGroup overwrite = Group(group.szPath, {y});
  ASSERT_EQ(encode(job, &overwrite), 1);
  EXPECT_EQ(EntryNames(group.szPath), std::vector<std::string>{y});
  const std::string renamed = dir.File("other.ksv98");
  owner.outputAnswers.push_back({1, OutputChoice::NewName, renamed});
  OutputGroup newName = Group(group.szPath, {x});
  ASSERT_EQ(encode(job, &newName), 1);
  EXPECT_EQ(newName.szPath, renamed);
  EXPECT_EQ(EntryNames(renamed), std::vector<std::string>{x});
  EXPECT_EQ(EntryNames(group.szPath), std::vector<std::string>{y});

  // An output that cannot be opened (a dangling link) is asked about like any other.
  const std::string link = dir.File("link.ksv98");
  ASSERT_EQ(symlink("nowhere", link.c_str()), 0);
  job.overwritePolicy = kOutputAsk;
  owner.asked.clear();
  OutputGroup onLink = Group(link, {x});
  EXPECT_EQ(encode(job, &onLink), 0);
  EXPECT_EQ(owner.asked, std::vector<std::string>{"output"});
  EXPECT_TRUE(fs::is_symlink(link));

  // The rule Add meets a file that is no archive: the question comes up.
  const std::string text = dir.Write("plain.txt", "not an archive");
  job.overwritePolicy = kOutputAdd;
  owner.asked.clear();
  OutputGroup onText = Group(text, {x});
  EXPECT_EQ(encode(job, &onText), 0);
  EXPECT_EQ(owner.asked, std::vector<std::string>{"output"});
  EXPECT_EQ(ReadFile(text), "not an archive");
}

// An archive behind a self-extracting stub keeps its entries when added to.
TEST_F(WriterTest, AddsToASelfExtractingArchive) {
  const std::string x = dir.Write("x.txt", "x");
  const std::string y = dir.Write("y.txt", "y");
  ArchiveJob job = EncryptJob(1, 0, 0, 0);
  OutputGroup plain = Group(dir.File("plain.ksv98"), {x});
  ASSERT_EQ(encode(job, &plain), 1);
  const std::string sfx = dir.Write("sfx.exe", std::string(SfxStubSize, 'M') + ReadFile(plain.szPath));
  job.overwritePolicy = kOutputAdd;
  OutputGroup add = Group(sfx, {y});
  ASSERT_EQ(encode(job, &add), 1);
  EXPECT_EQ(EntryNames(sfx), (std::vector<std::string>{y, x}));
}

// Stops the job in the middle of an entry, after checking that the files it is writing are private.
class AbortingOwner : public test::ScriptedOwner {
 public:
  std::vector<std::string> folders;  // where the job's files are
  std::vector<std::string> seen;     // "path mode" of every file found there
  void AppendProgressLine(std::string_view line) override {
    ScriptedOwner::AppendProgressLine(line);
    if (line.rfind("Compressing", 0) != 0) return;
    for (const auto& f : folders) {
      for (const auto& e : fs::directory_iterator(f)) {
        struct stat st {};
        stat(e.path().c_str(), &st);
        if (e.path().filename().string().rfind("ksv", 0) == 0) {
          seen.push_back(e.path().string() + " " + std::to_string(st.st_mode & 0777));
        }
      }
    }
    AbortRequested = true;
  }
};

TEST_F(WriterTest, AbortLeavesTheOutputAndNoTemporaryFile) {
  const std::string x = dir.Write("x.txt", TextBytes(50000));
  ArchiveJob job = EncryptJob();
  OutputGroup group = Group(dir.File("a.ksv98"), {x});
  ASSERT_EQ(encode(job, &group), 1);
  const std::string before = ReadFile(group.szPath);

  AbortingOwner aborting;
  aborting.folders = {temp(), dir.path()};
  job.window = job.progressList = &aborting;
  job.overwritePolicy = kOutputOverwrite;
  EXPECT_EQ(encode(job, &group), 0);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  EXPECT_EQ(ReadFile(group.szPath), before);
  EXPECT_TRUE(FilesIn(temp()).empty());
  // While the entry streams, no stage has a file of its own: only the archive being built and the
  // output's lock, both mode 0600. The lock goes when the job ends.
  ASSERT_EQ(aborting.seen.size(), 2u);
  for (const auto& s : aborting.seen) EXPECT_EQ(s.substr(s.size() - 4), " 384") << s;
  job.files = JobFiles{};
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_NE(e.path().filename().string().rfind("ksv", 0), 0u) << e.path();
  }
}

// A full disk at any point of the stream (inside a header, inside the first or a later buffer of an
// entry, at the end marker): the job fails, the existing archive stays byte for byte, and neither the
// archive being built nor any other file of the job is left.
TEST_F(WriterTest, AFullDiskAtAnyPointLeavesTheOutputAndNoTemporaryFile) {
  const std::string text = dir.Write("src/text.txt", TextBytes(900000));
  const std::string random = dir.Write("src/random.bin", RandomBytes(700000, 4));
  for (const uint8_t compression : {0, 1}) {
    ArchiveJob job = EncryptJob(3, 1, 1, compression);
    OutputGroup group = Group(dir.File("a.ksv98"), {text, random});
    ASSERT_EQ(encode(job, &group), 1);
    const std::string before = ReadFile(group.szPath);
    const size_t size = before.size();
    for (const size_t limit :
         {size_t{0}, size_t{40}, size_t{5000}, size_t{300000}, size_t{600000}, size - 300000, size - 100, size - 1}) {
      job.files = JobFiles{};
      LastErrorCode = 0;
      {
        test::FileSizeLimit full(limit);
        EXPECT_EQ(encode(job, &group), 0) << limit;
      }
      EXPECT_NE(LastErrorCode.load(), 0u) << limit;
      EXPECT_EQ(ReadFile(group.szPath), before) << limit;
      EXPECT_TRUE(FilesIn(temp()).empty()) << limit;
      job.files = JobFiles{};
      EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{group.szPath, random, text})) << limit;
    }
  }
}

// Sources are read without touching their access times, also those whose reading began ahead of their
// turn: each entry records the time its source had before the job, and the source keeps it.
TEST_F(WriterTest, KeepsTheSourcesAccessTimes) {
  std::vector<std::string> sources;
  for (int i = 0; i < 4; ++i) {
    sources.push_back(dir.Write("src/f" + std::to_string(i), TextBytes(200000 + i)));
    const timespec times[2] = {{1500000000, 0}, {1600000000, 0}};  // last read before its last change
    ASSERT_EQ(utimensat(AT_FDCWD, sources.back().c_str(), times, 0), 0);
  }
  ArchiveJob job = EncryptJob();
  OutputGroup group = Group(dir.File("a.ksv98"), sources);
  ASSERT_EQ(encode(job, &group), 1);

  const auto entries = ReadEntries(group.szPath);
  EXPECT_EQ(entries.size(), sources.size());
  for (const auto& [header, data] : entries) {
    EXPECT_EQ(header.lastAccessTime, FileTimeFromUnix(1500000000)) << header.name;
  }
  for (const std::string& source : sources) {
    struct stat st {};
    ASSERT_EQ(stat(source.c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, 1500000000) << source;
  }
}

TEST_F(WriterTest, RefusesSourcesOfFourGigabytes) {
  const std::string small = dir.Write("small", "s");
  const std::string huge = dir.File("huge");
  {
    std::FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  fs::resize_file(huge, 1ull << 32);  // sparse: no disk space used
  ArchiveJob job = EncryptJob();
  OutputGroup group = Group(dir.File("a.ksv98"), {small});
  ASSERT_EQ(encode(job, &group), 1);
  const std::string before = ReadFile(group.szPath);
  OutputGroup withHuge = Group(group.szPath, {small, huge});
  EXPECT_EQ(encode(job, &withHuge), 0);
  EXPECT_EQ(LastErrorCode.load(), 2592u);
  EXPECT_EQ(owner.errors.back().text, "encode() : " + huge + " is 4 GB or larger, too large for an archive entry");
  EXPECT_EQ(ReadFile(group.szPath), before);
  EXPECT_TRUE(FilesIn(temp()).empty());
}

}  // namespace
}  // namespace tessaro
