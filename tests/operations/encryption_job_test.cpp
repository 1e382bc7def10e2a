/*
 * Runs encryption jobs on real files and checks what they leave on disk, what they report and
 * which inputs they remove. Each test writes its inputs, groups them into a plan of outputs, sets
 * the options and hands all of it to RunEncryptionJob, which answers 1 or 0. Further detail comes
 * through shared state: LastErrorCode holds the reason for a failure, while SelectedFileCount and
 * AbortRequested are set by the tests before a run. The fixture's owner collects errors, warnings,
 * questions and control texts. Where inputs are wiped, their bytes must be read beforehand if the
 * outputs are to be compared with them.
 */
#include "operations/encryption_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_extract.h"
#include "resources/messages.h"
#include "tests/archive/job_fixture.h"

namespace tessaro {
namespace {

using test::ReadFile;
using test::TextBytes;
namespace fs = std::filesystem;

class EncryptionJobTest : public test::JobFixture {
 protected:
  // Decrypts entry `source` of `archive` into the output folder and returns its bytes.
  std::string Decrypted(const std::string& archive, const std::string& source) {
    // With kItemAlways a file of that name already in the output folder is replaced, so no
    // leftover can be taken for the decrypted entry.
    ArchiveJob job = DecryptJob(kFolderNone, kItemAlways);
    EXPECT_EQ(decode(job, Selection(archive, {source}, kFolderNone)), 1) << archive;
    // kFolderNone drops the stored folders, so the entry of "src/a.txt" lands as "a.txt" directly
    // in the output folder.
    return ReadFile(out() + "/" + fs::path(source).filename().string());
  }
};

TEST_F(EncryptionJobTest, WritesEachPlanRecordsItsOutputsAndWipesTheStoredInputs) {
  for (const bool single : {false, true}) {
    const std::string a = dir.Write("src/a.txt", TextBytes(3000));
    const std::string b = dir.Write("src/b.txt", TextBytes(70000));
    // Read now because the job wipes both files, and the decrypted entries are compared with these
    // bytes at the end.
    const std::string aBytes = ReadFile(a), bBytes = ReadFile(b);
    std::vector<OutputGroup> plan =
        single ? PlanSingleArchive({a, b}, dir.File("all.ksv98")) : PlanOutputPerFile({a, b}, "ksv98");
    std::vector<std::string> recorded;
    EncryptionJobOptions options;
    options.wipeOnSuccess = true;
    options.passes = 1;
    options.singleArchive = single;
    // Returning true lets the job go on; false would end it, as the next test shows.
    options.recordOutput = [&](const std::string& output) {
      recorded.push_back(output);
      return true;
    };
    ArchiveJob job = EncryptJob();
    owner.controlTexts.clear();
    SelectedFileCount = 2;
    ASSERT_EQ(RunEncryptionJob(job, plan, options), 1);
    EXPECT_EQ(LastErrorCode, 0u);
    // The single archive's wipe phase starts its progress anew: every input left, no output shown.
    const std::pair<int, std::string> wipePhase[] = {{2187, " Output file:  "}, {2203, " Wipe Zeros: Yes "}};
    const auto& texts = owner.controlTexts;
    // The size is tested first, since a list of fewer than two texts would make the index wrap
    // round. Only the last two texts count: nothing may follow them in the single archive's run,
    // and the run with one output per file must not end with them.
    const bool phaseShown =
        texts.size() >= 2 && texts[texts.size() - 2] == wipePhase[0] && texts.back() == wipePhase[1];
    EXPECT_EQ(phaseShown, single);
    // With one output per file the count runs from 2 down to 0. For the single archive it stands
    // at 2 again, because the wipe phase counts the inputs anew.
    EXPECT_EQ(SelectedFileCount.load(), single ? 2u : 0u);
    if (single) {
      EXPECT_EQ(ProcessedByteCount.load(), 0u);
    }
    const std::vector<std::string> expected =
        single ? std::vector<std::string>{dir.File("all.ksv98")} : std::vector<std::string>{a + ".ksv98", b + ".ksv98"};
    EXPECT_EQ(recorded, expected);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    // In the single archive's run front and back are the same path, so both entries come from one
    // archive; otherwise they are the outputs of a and b in plan order.
    EXPECT_EQ(Decrypted(recorded.front(), a), aBytes);
    EXPECT_EQ(Decrypted(recorded.back(), b), bBytes);
    EXPECT_TRUE(FilesIn(temp()).empty());
    // The outputs made per file lie beside their inputs in src, so removing that folder clears
    // both before the next round.
    fs::remove_all(dir.File("src"));
    fs::remove_all(out());
    fs::create_directories(out());
  }
}

TEST_F(EncryptionJobTest, AbortOrAFailedRecordStopsBeforeTheNextOutputAndKeepsTheInputs) {
  const std::string a = dir.Write("src/a.txt", TextBytes(100));
  const std::string b = dir.Write("src/b.txt", TextBytes(100));
  EncryptionJobOptions options;
  options.wipeOnSuccess = true;
  int records = 0;
  options.recordOutput = [&](const std::string&) {
    ++records;
    // The callback sets its own code, and the job must return with that code rather than replace
    // it.
    LastErrorCode = 2012;
    return false;
  };
  ArchiveJob job = EncryptJob();
  std::vector<OutputGroup> plan = PlanOutputPerFile({a, b}, "ksv98");
  EXPECT_EQ(RunEncryptionJob(job, plan, options), 0);
  EXPECT_EQ(LastErrorCode, 2012u);
  EXPECT_EQ(records, 1);
  // Wiping is on, so a survives only because recording its output failed.
  EXPECT_TRUE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b + ".ksv98"));

  AbortRequested = true;
  // The new extension keeps this run apart from the first: a file ending in .out2 could only come
  // from here. `records` still being 1 shows that the callback was not reached again.
  plan = PlanOutputPerFile({a, b}, "out2");
  EXPECT_EQ(RunEncryptionJob(job, plan, options), 0);
  EXPECT_EQ(LastErrorCode, kAbortedByUser);
  EXPECT_EQ(records, 1);
  EXPECT_FALSE(fs::exists(a + ".out2"));
}

TEST_F(EncryptionJobTest, AJobWithACipherAndNoKeyIsRefusedBeforeItsOutputIsTouched) {
  struct Case {
    const char* name;
    uint8_t type;
    std::string key;
    bool refused;
  };
  // An empty key is refused only together with a cipher: type 0 runs without one.
  const Case cases[] = {
      {"no key for Blowfish", 3, "", true},
      {"no key for DES", 1, "", true},
      {"a key of zero bytes chosen in hexadecimal", 1, std::string(16, '0'), false},
      {"no key without a cipher", 0, "", false},
  };
  const std::string a = dir.Write("src/a.txt", TextBytes(100));
  // The text marks the archive as untouched: a refused job must leave exactly this content, and a
  // job that runs must replace it.
  const std::string archive = dir.Write("all.ksv98", "an older output");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner.errors.clear();
    owner.asked.clear();
    ArchiveJob job = EncryptJob(c.type, 0);
    job.key = c.key;
    std::vector<OutputGroup> plan = PlanSingleArchive({a}, archive);
    EncryptionJobOptions options;
    options.wipeOnSuccess = true;
    options.passes = 1;
    options.singleArchive = true;
    EXPECT_EQ(RunEncryptionJob(job, plan, options), c.refused ? 0 : 1);
    if (c.refused) {
      EXPECT_EQ(LastErrorCode, static_cast<uint32_t>(kMsgEmptyKey));
      ASSERT_EQ(owner.errors.size(), 1u);
      EXPECT_EQ(owner.errors[0].caption, "CheckEncryptionKey()");
      EXPECT_EQ(owner.errors[0].text, "CheckEncryptionKey() : Please enter an encryption key !");
      EXPECT_EQ(ReadFile(archive), "an older output");
      // The input stays although wiping is on, as nothing has been stored.
      EXPECT_TRUE(fs::exists(a));
    } else {
      EXPECT_EQ(LastErrorCode, 0u);
      EXPECT_TRUE(owner.errors.empty());
      EXPECT_NE(ReadFile(archive), "an older output");
      ASSERT_FALSE(fs::exists(a));
      // The run wiped the input and replaced the archive, so both are put back for the next row,
      // which starts from the same state.
      dir.Write("src/a.txt", TextBytes(100));
      dir.Write("all.ksv98", "an older output");
    }
    EXPECT_TRUE(owner.asked.empty());
    EXPECT_TRUE(FilesIn(temp()).empty());
  }
}

// The wipes of all groups are one run: a file system that keeps earlier copies is named once per job,
// and with verify on each input is read back before it goes.
TEST_F(EncryptionJobTest, WipeOnSuccessNamesAFileSystemOncePerJobAndVerifies) {
  const std::string a = dir.Write("src/a.txt", TextBytes(3000));
  const std::string b = dir.Write("src/b.txt", TextBytes(70000));
  std::vector<OutputGroup> plan = PlanOutputPerFile({a, b}, "ksv98");
  EncryptionJobOptions options;
  options.wipeOnSuccess = true;
  options.wipeRun.verify = true;
  // Stands in for the real check and gives the same answer for any file, so the result does not
  // depend on the file system the test runs on.
  options.wipeRun.reachCheck = [](int) {
    OverwriteReach reach;
    reach.fileSystem = {FileSystemKind::LogStructured, "nilfs2", 4096};
    return reach;
  };
  ArchiveJob job = EncryptJob();
  SelectedFileCount = 2;
  ASSERT_EQ(RunEncryptionJob(job, plan, options), 1);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(owner.errors.empty());
  // Two groups with one input each meet the same file system, but only one warning may appear. It
  // does not stop the job: the result is 1 and both inputs are gone.
  ASSERT_EQ(owner.warnings.size(), 1u);
  // rfind with position 0 matches only at the very start, so this checks the beginning of the
  // warning and leaves the rest of its wording open.
  EXPECT_EQ(owner.warnings[0].rfind("nilfs2 is a log-structured file system: ", 0), 0u) << owner.warnings[0];
}

}  // namespace
}  // namespace tessaro
