/*
 * Runs WipeFile on real files, links, pipes and devices, then checks what is left on disk, what
 * the sink recorded and what the global state says. WipeFile returns 1 even where the wipe fails,
 * so the outcome is read from LastErrorCode together with sink.errors or sink.progress. The pass
 * observer opens a running wipe to the tests: it is called after a pass while the path still
 * exists, and they use it to read the content, change it or raise AbortRequested. Content is
 * checked on a disk folder and in /dev/shm because the two are overwritten by different methods.
 */
#include "operations/wipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crypto/des.h"
#include "operations/wipe_run.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/report.h"
#include "resources/messages.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::ReadFile;
using test::RecordingSink;
using test::TempDir;
namespace fs = std::filesystem;
using test::RandomBytes;

// One overwrite pass as the wipe defines it, block by block with the single-block DES: the key is the
// path's first 8 bytes; a short last block is encrypted completed with zeros and cut back.
std::string EncryptedOnce(const std::string& path, std::string data) {
  uint8_t key[8] = {};
  // The rest of the key stays zero when the path is shorter than 8 bytes. A file below /dev/shm/
  // gets exactly "/dev/shm" as its key, so the file name plays no part there.
  std::memcpy(key, path.data(), std::min<size_t>(8, path.size()));
  DesKeySchedule k;
  DesSetKey(key, k);
  // With 10003 bytes there are 1250 whole blocks, and the last round starts at 10000 with n = 3: 8
  // bytes are encrypted but only the first 3 are stored, so the length never changes.
  for (size_t at = 0; at < data.size(); at += 8) {
    uint8_t block[8] = {};
    const size_t n = std::min<size_t>(8, data.size() - at);
    std::memcpy(block, data.data() + at, n);
    DesEncryptEcb(block, block, k);
    std::memcpy(data.data() + at, block, n);
  }
  return data;
}

// The result is used as a divisor, so the folder must be one that statfs can read: a failed call
// leaves the zeroed struct and gives 0.
uint64_t BlockSizeOf(const std::string& folder) {
  struct statfs st {};
  statfs(folder.c_str(), &st);
  return static_cast<uint64_t>(st.f_bsize);
}

// A folder that statfs cannot read counts as not tmpfs, so a system without /dev/shm makes the
// in-memory tests skip instead of fail.
bool IsTmpfs(const std::string& folder) {
  struct statfs st {};
  return statfs(folder.c_str(), &st) == 0 && st.f_type == 0x01021994;
}

// The error code, abort flag, active wizard and byte count are globals shared by the whole
// process, so they are reset before each test. The abort flag and the wizard are put back
// afterwards as well, because a value left behind would change how later wipes in the same process
// behave.
class WipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastErrorCode = 0;
    AbortRequested = false;
    ActiveWizard = kNoWizard;
    ProcessedByteCount = 0;
  }
  void TearDown() override {
    AbortRequested = false;
    ActiveWizard = kNoWizard;
  }
  TempDir dir;
  RecordingSink sink;
};

// The requested pass count and zero flag, with the passes the observer must then be told about.
struct PassPlanCase {
  int passes;
  bool zeros;
  std::vector<std::pair<int, bool>> seen;  // (pass, zero pass) in order
};

class WipePassPlan : public WipeTest, public ::testing::WithParamInterface<PassPlanCase> {};

TEST_P(WipePassPlan, MakesTheEncryptionPassesThenTheZeroPass) {
  const auto& c = GetParam();
  const std::string path = dir.Write("f", RandomBytes(5000, 1));
  std::vector<std::pair<int, bool>> seen;
  // Passes are recorded as they are reported, so the comparison below checks their order and
  // numbering as well as their count.
  const WipePassObserver observer = [&](int pass, bool zero) { seen.emplace_back(pass, zero); };
  EXPECT_EQ(WipeFile(&sink, path, c.passes, c.zeros, 0, true, &observer), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_EQ(seen, c.seen);
  EXPECT_FALSE(fs::exists(path));
}

// The zero pass is part of the requested count and comes last: 3 with zeros gives two encryption
// passes and then zeros as pass 3, while 1 with zeros gives the zero pass alone. Counts below 1
// act as 1, as the cases 0 and -4 show.
INSTANTIATE_TEST_SUITE_P(Counts, WipePassPlan,
                         ::testing::Values(PassPlanCase{3, true, {{1, false}, {2, false}, {3, true}}},
                                           PassPlanCase{1, true, {{1, true}}}, PassPlanCase{1, false, {{1, false}}},
                                           PassPlanCase{2, false, {{1, false}, {2, false}}},
                                           PassPlanCase{0, true, {{1, true}}}, PassPlanCase{-4, false, {{1, false}}}));

// Looks at the file after every pass: each encryption pass turns the previous content into its DES
// encryption, the zero pass leaves nothing but zeros, and then the file is gone.
void ExpectEachPassOverwrites(const std::string& folder, RecordingSink& sink) {
  // 10003 is no multiple of 8 or of a file system block, so both the short last DES block and the
  // extension to whole blocks are exercised.
  const std::string original = RandomBytes(10003, 2);
  const std::string path = folder + "/victim.bin";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(original.data(), 1, original.size(), f);
    std::fclose(f);
  }
  // The mapped method extends the file to whole blocks first; the buffered one keeps its length.
  std::string expected = original;
  if (!IsTmpfs(folder)) {
    const uint64_t block = BlockSizeOf(folder);
    // Rounds up to whole blocks: with 4096-byte blocks, (10003 + 4095) / 4096 = 3, giving 12288
    // bytes. The added bytes are zeros before the first pass and are encrypted along with the
    // rest.
    expected.resize((original.size() + block - 1) / block * block, '\0');
  }
  std::vector<std::string> afterPass;
  const WipePassObserver observer = [&](int, bool) { afterPass.push_back(ReadFile(path)); };
  EXPECT_EQ(WipeFile(&sink, path, 3, true, 0, true, &observer), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  ASSERT_EQ(afterPass.size(), 3u);
  // The path is the key for both encryption passes, so the second result is the first one
  // encrypted again, not the original under another key.
  const std::string once = EncryptedOnce(path, expected);
  EXPECT_EQ(afterPass[0], once);
  EXPECT_EQ(afterPass[1], EncryptedOnce(path, once));
  EXPECT_EQ(afterPass[2], std::string(expected.size(), '\0'));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(WipeTest, EachPassOverwritesTheFileOnADisk) {
  if (IsTmpfs(dir.path())) GTEST_SKIP() << "the temporary folder is in memory";
  ExpectEachPassOverwrites(dir.path(), sink);
}

TEST_F(WipeTest, EachPassOverwritesTheFileInMemory) {
  if (!IsTmpfs("/dev/shm")) GTEST_SKIP() << "no in-memory file system at /dev/shm";
  char folder[] = "/dev/shm/tessaro-wipe-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The folder is passed without a trailing slash, as the helper adds its own. The helper also
  // tells WipeFile to keep emptied folders, which leaves this one for the rmdir below.
  ExpectEachPassOverwrites(folder, sink);
  rmdir(folder);
}

TEST_F(WipeTest, RemovesTheFoldersItEmptiedUnlessTold) {
  dir.Write("a/keep.txt", "stays");
  const std::string path = dir.Write("a/b/c/file", "data");
  // With the sixth argument false, the folders are removed upwards from the file: c and b are
  // empty and go, while a still holds keep.txt and ends the climb. With true, as in the second
  // half, even the empty x/y stays.
  WipeFile(&sink, path, 1, false, 0, false);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_FALSE(fs::exists(dir.File("a/b")));
  EXPECT_TRUE(fs::exists(dir.File("a/keep.txt")));

  const std::string kept = dir.Write("x/y/file", "data");
  WipeFile(&sink, kept, 1, false, 0, true);
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_TRUE(fs::is_directory(dir.File("x/y")));
}

TEST_F(WipeTest, EmptyFileIsDeletedWithoutError) {
  const std::string path = dir.Write("empty", "");
  WipeFile(&sink, path, 3, true, 0, true);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(sink.errors.empty());
}

// A file, its attributes and the skip mask, with the progress line expected. A leading dot in the
// name is what makes a file hidden here.
struct SkipCase {
  const char* name;
  bool readOnly;
  uint32_t mask;
  const char* line;  // empty: the file is wiped
};

class WipeSkipRules : public WipeTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(WipeSkipRules, SkipsOnlyWhatTheMaskNames) {
  const auto& c = GetParam();
  const std::string path = dir.Write(c.name, "content");
  if (c.readOnly) chmod(path.c_str(), 0444);
  // A skip asked for by the mask is no error: the code stays 0 and only a progress line tells of
  // it. A wiped file produces no line at all.
  EXPECT_EQ(WipeFile(&sink, path, 2, true, c.mask, true), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  if (*c.line) {
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadFile(path), "content");
    EXPECT_EQ(sink.progress, std::vector<std::string>{c.line});
  } else {
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(sink.progress.empty());
  }
  EXPECT_TRUE(sink.errors.empty());
}

// Mode 0444 alone does not protect a file: "ro2" is wiped because its mask names other attributes.
// When several rules match, one line is given, and for ".both" read-only wins over hidden.
INSTANTIATE_TEST_SUITE_P(Attributes, WipeSkipRules,
                         ::testing::Values(SkipCase{"ro", true, kWipeSkipReadOnly, "ro: Read-Only item skipped"},
                                           SkipCase{"ro2", true, kWipeSkipHidden | kWipeSkipSystem, ""},
                                           SkipCase{".hidden", false, kWipeSkipHidden, ".hidden: Hidden item skipped"},
                                           SkipCase{".both", true, 7, ".both: Read-Only item skipped"},
                                           SkipCase{".shown", false, kWipeSkipReadOnly, ""},
                                           SkipCase{"plain", false, 7, ""}));

TEST_F(WipeTest, MissingFileIsReportedAndTheCallStillSucceeds) {
  const std::string path = dir.File("missing");
  EXPECT_EQ(WipeFile(&sink, path, 3, true, 0, true), 1);
  EXPECT_EQ(LastErrorCode.load(), 2014u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].caption, "WipeFile()");
  // errno 2 is ENOENT. The failure shows in the code and the message, while the return value stays
  // 1.
  EXPECT_EQ(sink.errors[0].text, "WipeFile() : CreateFile(read) failed for " + path + " with errno 2");
}

// A link is never followed: named directly it is removed, and its target keeps content, size and times.
TEST_F(WipeTest, LinkIsRemovedAndItsTargetLeftAlone) {
  const std::string target = dir.Write("tgt/file", "secret");
  const auto timeBefore = fs::last_write_time(target);
  fs::create_directories(dir.File("links"));
  // The target is relative to the folder of the link, so links/../tgt/file leads to tgt/file.
  fs::create_symlink("../tgt/file", dir.File("links/l"));
  EXPECT_EQ(WipeFile(&sink, dir.File("links/l"), 3, true, 0, false), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_EQ(ReadFile(target), "secret");
  EXPECT_EQ(fs::last_write_time(target), timeBefore);
  EXPECT_FALSE(fs::exists(dir.File("links")));  // the link is gone, and with it the emptied folder
  EXPECT_EQ(sink.progress, std::vector<std::string>{"l: Symbolic link removed, its target was left alone"});
  EXPECT_TRUE(sink.errors.empty());
}

// The data must go even when the file has other names; the line says that they lost it too.
TEST_F(WipeTest, HardLinkedFileIsWipedAndTheLineSaysSo) {
  const std::string path = dir.Write("h1", "secret data");
  ASSERT_EQ(link(path.c_str(), dir.File("h2").c_str()), 0);
  ASSERT_EQ(link(path.c_str(), dir.File("h3").c_str()), 0);
  WipeFile(&sink, path, 2, true, 0, true);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_FALSE(fs::exists(path));
  // The other names read as empty, not as 11 zero bytes: the file is cut to length zero after the
  // passes, before its name is removed.
  EXPECT_EQ(ReadFile(dir.File("h2")), "");
  EXPECT_EQ(sink.progress, std::vector<std::string>{"h1: Wiped; 2 other name(s) of this file lost their content too"});
}

// A pipe without a writer, a device or a folder is left alone at once with a line that says why.
TEST_F(WipeTest, WhatIsNoRegularFileIsSkippedWithoutBlocking) {
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a wipe
  // that opened it that way would hang the test.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  fs::create_directories(dir.File("folder"));
  for (const auto& [path, line] :
       {std::pair{dir.File("pipe"), "pipe: Not a regular file (named pipe), skipped"},
        std::pair{std::string("/dev/null"), "null: Not a regular file (character device), skipped"},
        std::pair{dir.File("folder"), "folder: Not a regular file (folder), skipped"}}) {
    sink.progress.clear();
    EXPECT_EQ(WipeFile(&sink, path, 3, true, 0, true), 1);
    EXPECT_EQ(LastErrorCode.load(), 2604u);
    EXPECT_EQ(sink.progress, std::vector<std::string>{line});
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(WipeTest, FileLockedByAnotherProgramIsLeftUntouched) {
  const std::string path = dir.Write("locked", "secret");
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // An flock lock belongs to the open file description, so this descriptor can stand for another
  // program although it is in the same process. It must stay open until WipeFile has returned,
  // since closing it releases the lock.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  WipeFile(&sink, path, 3, true, 0, true);
  close(fd);
  EXPECT_EQ(LastErrorCode.load(), 2014u);
  EXPECT_EQ(ReadFile(path), "secret");
}

TEST_F(WipeTest, AbortBetweenPassesLeavesTheFile) {
  const std::string path = dir.Write("f", RandomBytes(3000, 3));
  int passesSeen = 0;
  const WipePassObserver observer = [&](int, bool) {
    ++passesSeen;
    // The flag is raised after pass 1 of 5, so the wipe must notice it before starting pass 2. The
    // file then remains under its name, and none of its 3000 bytes are counted as processed.
    AbortRequested = true;
  };
  ActiveWizard = kWipeWizard;
  EXPECT_EQ(WipeFile(&sink, path, 5, true, 0, true, &observer), 1);
  EXPECT_EQ(passesSeen, 1);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ProcessedByteCount.load(), 0u);
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(WipeTest, WipeWizardSeesPassNumbersAndCountsTheBytes) {
  const std::string path = dir.Write("f", RandomBytes(1234, 4));
  ActiveWizard = kWipeWizard;
  WipeFile(&sink, path, 3, true, 0, true);
  const std::vector<std::pair<int, std::string>> expected = {
      {2202, " Wipe Pass: 1 "}, {2202, " Wipe Pass: 2 "}, {2202, " Wipe Pass: Zeros"}};
  EXPECT_EQ(sink.controlTexts, expected);
  // The bytes count once per file, not once per pass (3702) and not rounded up to whole blocks.
  EXPECT_EQ(ProcessedByteCount.load(), 1234u);

  // Other jobs' pages keep their own texts in that control.
  RecordingSink other;
  ActiveWizard = kEncryptionWizard;
  WipeFile(&other, dir.Write("g", "x"), 3, true, 0, true);
  EXPECT_TRUE(other.controlTexts.empty());
}

// One read-back scenario, run with three passes in each available folder.
struct VerifyCase {
  const char* label;
  bool verify;
  bool zeros;
  int alterAfterPass;  // the observer changes 8 bytes at byte 70000 after this pass (0: never)
  bool kept;           // the read-back found the change: the file stays and the wipe failed
};

class WipeVerify : public WipeTest, public ::testing::WithParamInterface<VerifyCase> {};

// Reading back compares the file with the last pass only, on the mapped method (a disk) and the
// buffered one (memory) alike: a change after an earlier pass is overwritten by the next ones.
TEST_P(WipeVerify, ComparesTheFileWithTheLastPass) {
  const VerifyCase& c = GetParam();
  // A folder in memory, removed with what is in it also when an assertion ends the test early.
  char memory[] = "/dev/shm/tessaro-wipe-XXXXXX";
  const bool inMemory = IsTmpfs("/dev/shm") && mkdtemp(memory);
  // Declared after the array it points into, so it is destroyed first. With a null pointer the
  // deleter is not called, so nothing is removed when no folder was made.
  const std::unique_ptr<char, void (*)(char*)> removeMemory(inMemory ? memory : nullptr,
                                                            [](char* folder) { fs::remove_all(folder); });
  std::vector<std::string> folders;
  if (!IsTmpfs(dir.path())) folders.push_back(dir.path());
  if (inMemory) folders.push_back(memory);
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    // The code and the recorded errors would otherwise carry over from the first folder to the
    // second. The WipeRun is also new for each folder, so its summary covers one file.
    LastErrorCode = 0;
    sink.errors.clear();
    const std::string path = folder + "/victim";
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      const std::string data = RandomBytes(100000, 5);
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
    const WipePassObserver alter = [&](int pass, bool) {
      if (pass != c.alterAfterPass) return;
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      // A failed ASSERT leaves only this lambda; the wipe and the checks after it still run.
      ASSERT_GE(fd, 0);
      EXPECT_EQ(pwrite(fd, "altered!", 8, 70000), 8);
      close(fd);
    };
    WipeRunOptions options;
    options.verify = c.verify;
    options.reachCheck = [](int) { return OverwriteReach{}; };  // whatever the test folder is on
    WipeRun run(options);
    EXPECT_EQ(WipeFile(&sink, path, 3, c.zeros, 0, true, &alter, &run), 1);
    EXPECT_EQ(fs::exists(path), c.kept);
    if (c.kept) {
      EXPECT_EQ(LastErrorCode.load(), static_cast<uint32_t>(kMsgReadBackDiffers));
      ASSERT_EQ(sink.errors.size(), 1u);
      // The reported position is 65536, not the changed byte: 70000 rounded down to a multiple of
      // 65536.
      EXPECT_EQ(sink.errors[0].text, FailureText(kMsgReadBackDiffers, "WipeFile()", {Arg(path), Arg(65536ul)}));
    } else {
      EXPECT_EQ(LastErrorCode.load(), 0u);
      EXPECT_TRUE(sink.errors.empty());
    }
    // The first number counts the wiped file and the third the failed one: 1, 0, 0 on success and
    // 0, 0, 1 when the read-back differs.
    EXPECT_EQ(run.SummaryLine(),
              FormatMessage(kMsgWipeSummary, {Arg(c.kept ? 0ul : 1ul), Arg(0ul), Arg(c.kept ? 1ul : 0ul)}));
    fs::remove(path);
  }
}

// A change after pass 3 is caught whether that pass wrote zeros or encrypted data. After pass 1 it
// is overwritten by passes 2 and 3, and without verify even a late change goes unnoticed and the
// file is deleted.
INSTANTIATE_TEST_SUITE_P(Cases, WipeVerify,
                         ::testing::Values(VerifyCase{"ZeroPassRight", true, true, 0, false},
                                           VerifyCase{"EncryptionPassRight", true, false, 0, false},
                                           VerifyCase{"ZeroPassChanged", true, true, 3, true},
                                           VerifyCase{"LastEncryptionPassChanged", true, false, 3, true},
                                           VerifyCase{"EarlierPassChanged", true, true, 1, false},
                                           VerifyCase{"ChangeUnseenWithoutVerify", false, true, 3, false}),
                         [](const ::testing::TestParamInfo<VerifyCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so labels must have no spaces and must be unique.
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace tessaro
