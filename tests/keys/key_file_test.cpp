// Key files: creation (known answers, the data block, failures, abort, progress), reading key n, the
// key counts, the fingerprint and the checks of "Create".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "keys/key_file.h"
#include "platform/errors.h"
#include "platform/hex.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

// Creates key files in a temporary folder and checks their bytes, their error reports and what is
// left on disk, then reads keys back by number. CreateKeyFile encrypts a data block with DES in
// CBC mode, pass after pass, until the wanted number of 8-byte keys is written. The tests share a
// fixture whose sink and log collect the messages, and they look at two globals: LastErrorCode,
// which tells the outcome, and AbortRequested, which stops a creation. Tests that run several
// cases clear the shared records they count.
std::string FileHex(const std::string& path) {
  const std::string bytes = test::ReadFile(path);
  return BytesToHex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Sorted because directory_iterator gives no fixed order; the lists taken before and after a
// creation are compared to find any file left behind.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps what CreateKeyFile reports and can play the user who aborts: once `written` reaches
// abortAt, Update raises the global AbortRequested. With abortAt at 0 it just records.
class RecordingProgress : public KeyFileProgress {
 public:
  void SetRange(uint32_t upper, uint32_t step) override { range = {upper, step}; }
  void Update(uint32_t written, uint32_t position) override {
    updates.emplace_back(written, position);
    if (abortAt != 0 && written >= abortAt) AbortRequested = true;
  }
  std::pair<uint32_t, uint32_t> range{0, 0};
  std::vector<std::pair<uint32_t, uint32_t>> updates;
  uint32_t abortAt = 0;
};

class KeyFiles : public ::testing::Test {
 protected:
  // AbortRequested is global and outlives the fixture; left set, it would carry over into the next
  // test's creation.
  void TearDown() override { AbortRequested = false; }

  test::TempDir dir;
  test::LogCapture log;
  test::RecordingSink sink;
  RecordingProgress progress;
};

// Computed independently with DES in CBC mode: each pass over the data block continues the chain over
// the blocks the previous pass produced.
TEST_F(KeyFiles, CreationMatchesTheKnownAnswers) {
  struct Case {
    const char* name;
    std::string data;
    const char* key;
    const char* iv;
    uint32_t count;
    const char* expected;
  };
  // Six keys from 16 bytes of data take three passes of two blocks. With a single block, the
  // second pass encrypts the first key C1 with C1 as the chaining value; C1 xor C1 is zero, so the
  // second key is E(0). The third pass meets the same situation with the second key, hence the
  // repeated 3D7595A98BFF809D.
  const Case cases[] = {
      {"two blocks, three passes", "ABCDEFGHIJKLMNOP", "12345678", "abcdefgh", 6,
       "05E347DB2B3BF3188648263FD0D787834D51201485178F8EE40738944D43AB2C6A92C174472CA4CC5D104CAA18A170F5"},
      {"one block: every key after the first is E(0)", "ABCDEFGH", "12345678", "abcdefgh", 3,
       "05E347DB2B3BF3183D7595A98BFF809D3D7595A98BFF809D"},
      {"texts beyond 8 characters are cut", "ABCDEFGH", "12345678+", "abcdefgh-", 1, "05E347DB2B3BF318"},
      {"a short key is zero-filled", "ABCDEFGH", "key", "12345678", 1, "E2CFC6E3E8936B9F"},
      {"bytes after the last whole block are not used", "ABCDEFGHxyz", "12345678", "abcdefgh", 1, "05E347DB2B3BF318"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both names are reused, so from the second case on the creation replaces an existing key
    // file.
    const std::string data = dir.Write("data.bin", c.data);
    const std::string keyFile = dir.File("out.key");
    ASSERT_EQ(CreateKeyFile(&sink, nullptr, keyFile, data, c.key, c.iv, c.count), 1);
    EXPECT_EQ(LastErrorCode, 0u);
    EXPECT_EQ(FileHex(keyFile), c.expected);
  }
  EXPECT_TRUE(sink.errors.empty());
  // The key file must be readable and writable by its owner alone (mode 0600).
  EXPECT_EQ(std::filesystem::status(dir.File("out.key")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// An empty key or vector text takes random bytes: two key files made at once from the same data differ
// (the time they once stood for made them identical), while given texts still repeat their result.
TEST_F(KeyFiles, EmptyTextsTakeRandomBytes) {
  const std::string data = dir.Write("data.bin", "ABCDEFGHIJKLMNOP");
  // std::pair deduces const char* for both members, so literals of different lengths can stand in
  // one list. The three pairs leave out the key, the vector, and both.
  for (const auto& [key, iv] : {std::pair{"", "abcdefgh"}, std::pair{"12345678", ""}, std::pair{"", ""}}) {
    ASSERT_EQ(CreateKeyFile(&sink, nullptr, dir.File("1.key"), data, key, iv, 4), 1);
    ASSERT_EQ(CreateKeyFile(&sink, nullptr, dir.File("2.key"), data, key, iv, 4), 1);
    EXPECT_NE(FileHex(dir.File("1.key")), FileHex(dir.File("2.key"))) << "key '" << key << "' iv '" << iv << "'";
  }
  ASSERT_EQ(CreateKeyFile(&sink, nullptr, dir.File("3.key"), data, "key", "iv", 4), 1);
  ASSERT_EQ(CreateKeyFile(&sink, nullptr, dir.File("4.key"), data, "key", "iv", 4), 1);
  EXPECT_EQ(FileHex(dir.File("3.key")), FileHex(dir.File("4.key")));
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(KeyFiles, OnlyTheFirst32768BytesOfTheDataCount) {
  std::string data(40000, '\0');
  // The low byte of i * 7 repeats every 256 bytes; adding i / 256 makes each 256-byte stretch
  // differ from the others.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 256);
  std::string other = data;
  // Index 32768 is the first byte beyond the part that counts, so this change and the one to the
  // last byte must not show in the keys.
  other[32768] ^= 1;
  other.back() ^= 1;
  const std::string a = dir.Write("a.bin", data);
  const std::string b = dir.Write("b.bin", other);
  const std::string c = dir.Write("c.bin", data.substr(0, 32768));
  // 32768 bytes are 4096 blocks, so 5000 keys also need a second pass. Were the limit off by one
  // block, the three files would differ.
  for (const auto& [source, target] : {std::pair{a, "a.key"}, std::pair{b, "b.key"}, std::pair{c, "c.key"}}) {
    ASSERT_EQ(CreateKeyFile(&sink, nullptr, dir.File(target), source, "k", "v", 5000), 1);
  }
  const std::string keys = test::ReadFile(dir.File("a.key"));
  EXPECT_EQ(keys.size(), 40000u);
  EXPECT_EQ(test::ReadFile(dir.File("b.key")), keys);
  EXPECT_EQ(test::ReadFile(dir.File("c.key")), keys);
}

TEST_F(KeyFiles, AFailedCreationKeepsTheOldKeyFileAndLeavesNoFile) {
  struct Case {
    const char* name;
    std::string data;  // empty: no data file
    uint32_t message;
  };
  const Case cases[] = {
      {"no data file", "", 2014},
      {"seven bytes of data", "1234567", 2558},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the listing holds just that case's files.
    test::TempDir folder;
    const std::string keyFile = folder.Write("old.key", "OLD KEYS");
    const std::string data = c.data.empty() ? folder.File("missing.bin") : folder.Write("data.bin", c.data);
    // Taken after the inputs are written, so that any extra name found later comes from the failed
    // creation.
    const auto before = FolderEntries(folder.path());
    // The sink and the log belong to the fixture and would still hold the previous case's
    // messages, which would break the counts of one below.
    sink.errors.clear();
    log.lines.clear();
    EXPECT_EQ(CreateKeyFile(&sink, nullptr, keyFile, data, "k", "v", 10), 0);
    EXPECT_EQ(LastErrorCode, c.message);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].caption, "CreateKeyFile()");
    EXPECT_NE(sink.errors[0].text.find(data), std::string::npos);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(test::ReadFile(keyFile), "OLD KEYS");
    EXPECT_EQ(FolderEntries(folder.path()), before);
  }
}

// Here the data file is good and the target fails: errno 2 is "no such file or directory" for the
// folder, and the message names the key file, not the data.
TEST_F(KeyFiles, AKeyFileInAMissingFolderCannotBeCreated) {
  const std::string data = dir.Write("data.bin", "ABCDEFGH");
  const std::string keyFile = dir.File("no/such/folder/new.key");
  EXPECT_EQ(CreateKeyFile(&sink, nullptr, keyFile, data, "k", "v", 1), 0);
  EXPECT_EQ(LastErrorCode, 2000u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "CreateKeyFile() : CreateFile(write) failed for " + keyFile + " with errno 2");
}

TEST_F(KeyFiles, ProgressRunsInStepsOfTheScaleEvery1000Keys) {
  struct Case {
    uint32_t count;
    std::pair<uint32_t, uint32_t> range;
    size_t updates;
  };
  // An update comes after each full 1000 keys, so 999 keys give none and 2500 give two, at 1000
  // and 2000, with no closing one. Up to 65535 keys the scale counts single keys. For 70000 the
  // step is 2 and the upper end 35000, and the last update stands at 70000 / 2 = 35000.
  const Case cases[] = {{999, {999, 1}, 0}, {2500, {2500, 1}, 2}, {65535, {65535, 1}, 65}, {70000, {35000, 2}, 70}};
  const std::string data = dir.Write("data.bin", "ABCDEFGHIJKLMNOP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // A fresh object drops the updates of the previous case.
    progress = RecordingProgress();
    ASSERT_EQ(CreateKeyFile(&sink, &progress, dir.File("p.key"), data, "k", "v", c.count), 1);
    EXPECT_EQ(progress.range, c.range);
    ASSERT_EQ(progress.updates.size(), c.updates);
    for (size_t i = 0; i < c.updates; ++i) {
      const uint32_t written = static_cast<uint32_t>(1000 * (i + 1));
      EXPECT_EQ(progress.updates[i], std::make_pair(written, written / c.range.second));
    }
    EXPECT_EQ(test::ReadFile(dir.File("p.key")).size(), 8u * c.count);
  }
}

TEST_F(KeyFiles, AbortKeepsTheKeysWrittenOnlyWhereNoKeyFileWas) {
  const std::string data = dir.Write("data.bin", "ABCDEFGHIJKLMNOP");
  // The update at 2000 keys raises the flag, and the creation must stop there: the new file holds
  // 2000 keys, 16000 bytes.
  progress.abortAt = 2000;

  const std::string fresh = dir.File("fresh.key");
  EXPECT_EQ(CreateKeyFile(&sink, &progress, fresh, data, "k", "v", 10000), 0);
  EXPECT_EQ(LastErrorCode, kAbortedByUser);
  EXPECT_EQ(test::ReadFile(fresh).size(), 2000u * 8);

  // The flag is still set from the first creation; cleared, it lets the second one run until its
  // own update at 2000 keys.
  AbortRequested = false;
  const std::string existing = dir.Write("existing.key", "OLD KEYS");
  const auto before = FolderEntries(dir.path());
  EXPECT_EQ(CreateKeyFile(&sink, &progress, existing, data, "k", "v", 10000), 0);
  EXPECT_EQ(LastErrorCode, kAbortedByUser);
  EXPECT_EQ(test::ReadFile(existing), "OLD KEYS");
  EXPECT_EQ(FolderEntries(dir.path()), before);
  // An abort is told by the return value and LastErrorCode alone; it is neither shown nor logged
  // as an error.
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(KeyFiles, KeyNumberNOfSizeKIsTheKBytesAtItsOffset) {
  std::string bytes(800, '\0');
  // 251 is prime and shares no factor with the key sizes, so no two keys of one size are equal
  // within these 800 bytes and a wrong offset cannot go unnoticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  const std::string keyFile = dir.Write("k.key", bytes);
  struct Case {
    uint32_t keySize;
    uint64_t keys;
  };
  // The count leaves out an incomplete key at the end: 800 / 24 is 33 with 8 bytes over, 800 / 56
  // is 14 with 16 over.
  for (const Case& c : {Case{8, 100}, Case{16, 50}, Case{24, 33}, Case{56, 14}}) {
    SCOPED_TRACE(c.keySize);
    EXPECT_EQ(KeyFileKeyCount(keyFile, c.keySize), c.keys);
    // Numbers start at 1, so key n begins at (n - 1) * keySize; the first and the last whole key
    // are read.
    for (uint32_t n : {uint32_t{1}, static_cast<uint32_t>(c.keys)}) {
      SecretBuffer key;
      ASSERT_EQ(GetKeyFilePassword(&sink, keyFile, n, &key, c.keySize), 1);
      const std::string expected = bytes.substr((n - 1) * c.keySize, c.keySize);
      EXPECT_EQ(key.view(), BytesToHex(std::span(reinterpret_cast<const uint8_t*>(expected.data()), c.keySize)));
    }
    SecretBuffer none;
    // A marker value: a number out of range must return 0 without touching LastErrorCode or
    // reporting anything.
    LastErrorCode = 1234;
    EXPECT_EQ(GetKeyFilePassword(&sink, keyFile, static_cast<uint32_t>(c.keys) + 1, &none, c.keySize), 0);
    EXPECT_EQ(GetKeyFilePassword(&sink, keyFile, 0, &none, c.keySize), 0);
    EXPECT_EQ(LastErrorCode, 1234u);
    EXPECT_TRUE(none.empty());
  }
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(KeyFileKeyCount(dir.File("missing.key"), 8), 0u);
}

// Unlike a number out of range, a file that cannot be opened sets LastErrorCode and is reported
// once to the sink and once to the log.
TEST_F(KeyFiles, AMissingKeyFileIsReported) {
  SecretBuffer key;
  const std::string missing = dir.File("missing.key");
  EXPECT_EQ(GetKeyFilePassword(&sink, missing, 1, &key, 8), 0);
  EXPECT_EQ(LastErrorCode, 2014u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "GetKeyFilePassword() : CreateFile(read) failed for " + missing + " with errno 2");
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(KeyFiles, FingerprintIsTheRipemd160OfTheFile) {
  EXPECT_EQ(KeyFileFingerprint(dir.Write("abc.key", "abc")), "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC");
  EXPECT_EQ(KeyFileFingerprint(dir.Write("empty.key", "")), "9C1185A5C5E9FC54612808977EE8F548B2258D31");
  // A missing file gives no fingerprint, which keeps it apart from an empty file, whose digest is
  // the one above. The code is set, but nothing reaches the sink.
  EXPECT_FALSE(KeyFileFingerprint(dir.File("missing.key")));
  EXPECT_EQ(LastErrorCode, 2014u);
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(KeyFiles, CreateChecksTheNameAndTheCount) {
  struct Case {
    const char* name;
    const char* path;
    const char* count;
    const char* message;  // empty: accepted
    KeyFileInputField focus;
    uint32_t value;
  };
  // The 23-digit number does not fit in 64 bits and must still be refused as too large, not as an
  // invalid number.
  const Case cases[] = {
      {"no file name", "", "10", "Specify a new key filename", KeyFileInputField::NewKeyFile, 0},
      {"no number", "k.key", "", "You need to give a valid number (1-100000000) of 8 byte keys !",
       KeyFileInputField::KeyCount, 0},
      {"zero", "k.key", "0", "You need to give a valid number (1-100000000) of 8 byte keys !",
       KeyFileInputField::KeyCount, 0},
      {"not a number", "k.key", "12a", "You need to give a valid number (1-100000000) of 8 byte keys !",
       KeyFileInputField::KeyCount, 0},
      {"negative", "k.key", "-5", "You need to give a valid number (1-100000000) of 8 byte keys !",
       KeyFileInputField::KeyCount, 0},
      {"one too many", "k.key", "100000001", "Maximal number of 8 byte keys: 100000000", KeyFileInputField::KeyCount,
       0},
      {"far too many", "k.key", "99999999999999999999999", "Maximal number of 8 byte keys: 100000000",
       KeyFileInputField::KeyCount, 0},
      {"one", "k.key", "1", "", KeyFileInputField::None, 1},
      {"the maximum", "k.key", "100000000", "", KeyFileInputField::None, 100000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.infos.clear();
    uint32_t count = 0;
    KeyFileInputField focus = KeyFileInputField::None;
    EXPECT_EQ(CheckKeyFileCreationInputs(&sink, c.path, c.count, &count, &focus), *c.message ? 0 : 1);
    EXPECT_EQ(focus, c.focus);
    // A refused number does not reach the caller: after "100000001" the count is still 0.
    EXPECT_EQ(count, c.value);
    if (*c.message) {
      ASSERT_EQ(sink.infos.size(), 1u);
      EXPECT_EQ(sink.infos[0].caption, "OnCreate()");
      EXPECT_EQ(sink.infos[0].text, c.message);
    } else {
      EXPECT_TRUE(sink.infos.empty());
    }
  }
}

}  // namespace
}  // namespace tessaro
